#include <sfx/entry_paths.h>

namespace sfx {

namespace {

template <typename Char>
bool is_separator(Char c)
{
    return c == Char('/') || c == Char('\\');
}

// Calls keep(level) for every level of name that names something: "." names
// the folder it stands in, and an empty level comes from a doubled separator;
// joined as they are, both would make folder creation ask for a folder that
// already exists.
template <typename Char, typename Keep>
void for_each_kept_level(std::basic_string_view<Char> name, Keep keep)
{
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t end = start;
        while (end < name.size() && !is_separator(name[end]))
            ++end;
        const auto level = name.substr(start, end - start);
        if (!level.empty() && !(level.size() == 1 && level[0] == Char('.')))
            keep(level);
        start = end + 1;
    }
}

}  // namespace

entry_path entry_relative_path(std::wstring_view name)
{
    entry_path path;
    path.folder = !name.empty() && is_separator(name.back());
    for_each_kept_level(name, [&path](std::wstring_view level) {
        if (!path.relative.empty())
            path.relative += L'\\';
        path.relative += level;
    });
    return path;
}

bool names_no_file(std::string_view name)
{
    if (!name.empty() && is_separator(name.back()))
        return false;
    bool kept = false;
    for_each_kept_level(name, [&kept](std::string_view) { kept = true; });
    return !kept;
}

}  // namespace sfx
