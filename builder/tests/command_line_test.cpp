/*
 * Drives run_stubsmith as the program's entry point would, with a callback in place of the real
 * build. It checks exit codes, the exact text written to the output stream, and the settings and
 * version records the callback receives. run puts a program name in front of the words and wires
 * an optional record and an optional failure into the callback. The cases cover the shape of the
 * usage text, runs rejected before any build, a full option set, a console that cannot show a
 * character, and how each kind of build exception is printed.
 */
#include "command_line.h"
#include "usage_text.h"

#include <vetra/errors.h>

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace stubsmith;

struct Outcome {
    int exitCode;
    std::wstring output;
};

// What the fake build saw.
struct BuildCall {
    bool called = false;
    std::wstring sfx, zip;
    sfx::sfx_settings settings;
    version_info version;
};

// words is a by-value copy that outlives the call, so the c_str pointers gathered in argv stay
// valid while run_stubsmith reads them.
Outcome run(std::vector<std::wstring> words, BuildCall* call = nullptr,
            const std::function<void()>& failure = nullptr)
{
    words.insert(words.begin(), L"Stubsmith.exe");
    std::vector<const wchar_t*> argv;
    for (const auto& word : words)
        argv.push_back(word.c_str());
    std::wostringstream out;
    const int code = run_stubsmith(static_cast<int>(argv.size()), argv.data(), out,
                                   [&](const std::wstring& sfxPath, const std::wstring& zipPath,
                                       const sfx::sfx_settings& settings, const version_info& version) {
                                       // The record is assigned whole, so reusing one BuildCall
                                       // across runs keeps nothing from an earlier run.
                                       if (call)
                                           *call = {true, sfxPath, zipPath, settings, version};
                                       // failure runs after the record is filled, which lets a
                                       // test throw from inside the build as the real build would.
                                       if (failure)
                                           failure();
                                   });
    return {code, out.str()};
}

const std::wstring banner = std::wstring(banner_text) + L"\n";
// usage_text already ends in a newline, so the printed usage ends with an empty line.
const std::wstring usage = std::wstring(usage_text) + L"\n";

TEST(StubsmithCommandLine, UsageTextHasTwentyLinesWithTheFourthEmpty)
{
    std::wistringstream lines(usage_text);
    std::vector<std::wstring> read;
    for (std::wstring line; std::getline(lines, line);)
        read.push_back(line);
    // getline yields no extra entry for the final newline, so the count is exactly the number of
    // text lines.
    ASSERT_EQ(read.size(), 20u);
    EXPECT_EQ(read[3], L"");
    // Lines 9 and 10 name the options the parser takes.
    EXPECT_EQ(read[8], L"  --launch-arguments <args> Arguments passed to the executable. Use <pass> to pass SFX "
                       L"arguments.");
    EXPECT_EQ(read[9], L"  --target-dir <path>       Extraction directory. Use '<temp>' for temp directory. "
                       L"Default: current directory.");

    EXPECT_EQ(std::wstring(usage_text).back(), L'\n');
    EXPECT_EQ(std::wstring(banner_text).find(L"Stubsmith 1.0.0.0 : "), 0u);
}

TEST(StubsmithCommandLine, RunsThatStopBeforeABuild)
{
    // Every case ends with exit code 1 and no build call. Usage follows only a help request or a
    // missing required argument, while a malformed argument prints just its own message. --help
    // wins even after a complete set of paths, but a word after it is reported as unknown, and an
    // option word is never taken as another option's parameter.
    const struct {
        std::vector<std::wstring> words;
        // This is the text expected after the banner, which every run prints first.
        std::wstring after_banner;
    } cases[] = {
        {{}, usage},
        {{L"--help"}, usage},
        {{L"-h"}, usage},
        {{L"--zip", L"a.zip", L"--sfx", L"a.exe", L"--help"}, usage},
        {{L"--help", L"extra"}, L"Unknown argument extra\n"},
        {{L"--sfx", L"out.exe"}, L"Error: Missing required argument: '--zip'\n" + usage},
        {{L"--cleanup"}, L"Error: Missing required argument: '--zip'\n" + usage},
        {{L"--zip", L"a.zip"}, L"Error: Missing required argument: '--sfx'\n" + usage},
        {{L"--zip", L"a.zip", L"--sfx"}, L"Argument --sfx expects parameter\n"},
        {{L"--zip", L"a.zip", L"-z", L"b.zip"}, L"Duplicate argument -z\n"},
        {{L"--target-dir", L"--cleanup"}, L"Argument --target-dir expects parameter\n"},
        {{L"--zip", L"a.zip", L"--sfx", L"a.exe", L"--launch-arugments", L"x"}, L"Unknown argument --launch-arugments\n"},
        {{L"--target-directory", L"x"}, L"Unknown argument --target-directory\n"},
        {{L"--zip", L"a.zip", L"--sfx", L"a.exe", L"--elevate", L"yes"}, L"Unknown argument yes\n"},
        {{L"/zip"}, L"Unknown argument /zip\n"},
    };
    for (const auto& c : cases) {
        BuildCall call;
        const Outcome outcome = run(c.words, &call);
        std::wstring words;
        for (const auto& w : c.words)
            words += w + L" ";
        EXPECT_EQ(outcome.exitCode, 1) << words;
        EXPECT_EQ(outcome.output, banner + c.after_banner) << words;
        EXPECT_FALSE(call.called) << words;
    }
}

// A console stream that cannot show one character: writing it fails, as the
// console stream does for a character its code page lacks.
class LackingBuffer : public std::wstreambuf {
public:
    explicit LackingBuffer(wchar_t lacking) : lacking_(lacking) {}
    std::wstring text;

protected:
    // The buffer has no put area, so each character arrives here one at a time and text holds
    // exactly what was shown.
    int_type overflow(int_type c) override
    {
        // End-of-file from a flush is answered with success, so only the lacking character makes a
        // write fail.
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        // Returning eof makes the stream's put fail and sets its error state, the case
        // run_stubsmith must survive to still print its line end and Done.
        if (traits_type::to_char_type(c) == lacking_)
            return traits_type::eof();
        text.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    wchar_t lacking_;
};

TEST(StubsmithCommandLine, DoneStandsOnItsOwnLineAfterACharacterTheConsoleLacks)
{
    LackingBuffer buffer(L'\x4e2d');
    std::wostream out(&buffer);
    const wchar_t* argv[] = {L"Stubsmith.exe", L"--zip", L"pkg.zip", L"--sfx", L"out\x4e2d.exe"};
    const int code = run_stubsmith(5, argv, out, [](const std::wstring&, const std::wstring&, const sfx::sfx_settings&,
                                                    const version_info&) {});
    EXPECT_EQ(code, 0);
    // The rest of the line is lost with the character, its line end is not.
    EXPECT_EQ(buffer.text, banner + L"Building SFX archive out\nDone.\n");
}

TEST(StubsmithCommandLine, FillsTheRecordsAndPrintsDone)
{
    BuildCall call;
    const Outcome outcome =
        run({L"--sfx", L"out.exe", L"-z", L"pkg.zip", L"--cleanup", L"--launch-exe", L"setup.cmd",
             L"--launch-arguments", L"<pass>", L"--target-dir", L"<temp>", L"--argument-prefix", L"-!",
             L"--show-errors", L"--allow-override", L"--product-version", L" 1.2 ", L"--file-version", L"3.4",
             L"--company-name", L"Firma \x00c4", L"--file-description", L"d", L"--internal-name", L"i",
             L"--original-filename", L"o", L"--product-name", L"p", L"--legal-copyright", L"c", L"--elevate"},
            &call);
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, banner + L"Building SFX archive out.exe using zip filepkg.zip\nDone.\n");
    ASSERT_TRUE(call.called);
    EXPECT_EQ(call.sfx, L"out.exe");
    // -z was given in place of --zip and fills the same field.
    EXPECT_EQ(call.zip, L"pkg.zip");
    EXPECT_TRUE(call.settings.AllowOverride);
    EXPECT_TRUE(call.settings.Cleanup);
    EXPECT_TRUE(call.settings.ShowErrors);
    EXPECT_EQ(call.settings.ArgumentPrefix, L"-!");
    EXPECT_EQ(call.settings.TargetDirectory, L"<temp>");
    EXPECT_EQ(call.settings.LaunchExe, L"setup.cmd");
    EXPECT_EQ(call.settings.LaunchArguments, L"<pass>");
    // The version text reaches the record untrimmed, spaces and all.
    EXPECT_EQ(call.version.product_version, L" 1.2 ");
    EXPECT_EQ(call.version.file_version, L"3.4");
    EXPECT_EQ(call.version.company_name, L"Firma \x00c4");
    EXPECT_EQ(call.version.file_description, L"d");
    EXPECT_EQ(call.version.internal_name, L"i");
    EXPECT_EQ(call.version.original_filename, L"o");
    EXPECT_EQ(call.version.product_name, L"p");
    EXPECT_EQ(call.version.legal_copyright, L"c");
    EXPECT_TRUE(call.version.elevate);

    // Nothing given beyond the two paths: false and empty throughout.
    const Outcome plain = run({L"--zip", L"z", L"--sfx", L"s"}, &call);
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_FALSE(call.settings.AllowOverride || call.settings.Cleanup || call.settings.ShowErrors ||
                 call.version.elevate);
    // Concatenating the three fields checks with one comparison that each of them is empty.
    EXPECT_EQ(call.settings.LaunchArguments + call.settings.ArgumentPrefix + call.version.file_version, L"");
}

TEST(StubsmithCommandLine, BuildFailuresPrintErrorWithoutUsage)
{
    // Each failure is thrown after the building line is printed, and no failure is followed by
    // usage.
    const std::wstring building = L"Building SFX archive o.exe using zip filez.zip\n";
    // An empty printed text marks the Windows error, whose system text varies and is checked by
    // prefix and suffix. A cmdline_logic_error prints only "Error: " and a line end. A
    // cmdline_runtime_error is printed by its kind, and duplicate_short_name falls back to the
    // unknown-error text.
    const struct {
        std::function<void()> failure;
        std::wstring printed;
    } cases[] = {
        {[] { throw std::invalid_argument("version"); }, L"Error: version\n"},
        {[] { throw std::runtime_error("Failed to locate compressed data"); },
         L"Error: Failed to locate compressed data\n"},
        {[] { throw vetra::win32_error("Failed to open zip file", 2); }, L""},
        {[] { throw vetra::cmdline_logic_error(vetra::unknown_argument, L"--x"); }, L"Error: \n"},
        {[] { throw vetra::cmdline_runtime_error(vetra::duplicate_short_name, L"--x"); },
         L"Unknown error, argument: --x\n"},
        {[] { throw vetra::cmdline_runtime_error(vetra::unexpected_parameter, L"--cleanup"); },
         L"Argument --cleanup does not expect parameters\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = run({L"--zip", L"z.zip", L"--sfx", L"o.exe"}, nullptr, c.failure);
        EXPECT_EQ(outcome.exitCode, 1);
        if (c.printed.empty()) {
            // A Windows error's text ends with the system's CR LF, so an empty line follows.
            EXPECT_EQ(outcome.output.rfind(banner + building + L"Error: Failed to open zip file. Error code: 2: ", 0),
                      0u);
            EXPECT_EQ(outcome.output.substr(outcome.output.size() - 3), L"\r\n\n");
        } else {
            EXPECT_EQ(outcome.output, banner + building + c.printed);
        }
    }
}

}  // namespace
