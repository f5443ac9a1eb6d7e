#include <vetra/growing_buffer.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A stand-in for a system call that writes `answer`: it either reports the
// size it needs (terminator included) or cuts the text to the buffer.
struct FakeCall {
    std::string answer;
    bool cutsShort;
    std::vector<std::size_t> capacities;

    std::size_t operator()(char* buffer, std::size_t capacity)
    {
        capacities.push_back(capacity);
        if (answer.size() < capacity) {
            std::memcpy(buffer, answer.c_str(), answer.size() + 1);
            return answer.size();
        }
        if (!cutsShort)
            return answer.size() + 1;
        std::memcpy(buffer, answer.data(), capacity - 1);
        buffer[capacity - 1] = '\0';
        return capacity;
    }
};

TEST(GrowingBuffer, ReturnsTheWholeAnswerHoweverTheCallReportsARoomTooSmall)
{
    struct Case {
        std::size_t answerLength;
        std::size_t capacity;
        bool cutsShort;
    };
    const Case cases[] = {
        {0, 260, false},      {10, 260, false},   {259, 260, false},  {260, 260, false},
        {261, 260, false},    {5000, 260, false}, {260, 260, true},   {261, 260, true},
        {70000, 260, true},   {1, 1, false},      {1, 1, true},       {3, 0, true},
    };
    for (const Case& c : cases) {
        FakeCall call{std::string(c.answerLength, 'x'), c.cutsShort, {}};
        const std::string text = vetra::query_growing<char>(c.capacity, std::ref(call));
        EXPECT_EQ(text, call.answer) << c.answerLength << " into " << c.capacity << (c.cutsShort ? " (cut)" : "");
        // A call that gives its size needs only one more try.
        if (!c.cutsShort) {
            EXPECT_LE(call.capacities.size(), 2u) << c.answerLength;
        }
    }
}

TEST(GrowingBuffer, AFailedCallIsTheEmptyText)
{
    EXPECT_EQ(vetra::query_growing<wchar_t>(260, [](wchar_t*, std::size_t) { return std::size_t{0}; }), L"");
}

}  // namespace
