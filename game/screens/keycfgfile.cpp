// The key page's files: the input-map lines it keeps, the command list "commands.dat", the button
// names "buttons.dat", the display text of a binding and the text of the player's own "player.iom".
#include "game/screens/keycfgfile.h"

#include <algorithm>

#include "game/utils/textcase.h"

namespace {
// Words of the command and button lists: longer words end the reading.
constexpr size_t command_word_limit = 5;
constexpr size_t button_word_limit = 4;
constexpr size_t topic_text_limit = 149;
// Action names are symbols; a longer word is cut here.
constexpr size_t action_limit = 63;
constexpr size_t banner_width = 65;
constexpr const char* line_end = "\r\n";
constexpr const char* map_title = "       Drovanthe Sim I/O Map - player defined configuration";
constexpr const char* map_trailer = " End of PLAYER.IOM ";

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool same_blind(std::string_view a, const char* b) { return text_same_blind(std::string(a).c_str(), b); }

// The first letters of a word against a keyword, without regard to case (the word must be as long).
bool starts_blind(std::string_view word, const char* keyword)
{
    const std::string_view key(keyword);
    return word.size() >= key.size() && same_blind(word.substr(0, key.size()), keyword);
}

// Tokens of a text as the file layer reads them: white space and "#" comments to the end of the line
// come between tokens.
struct Reader {
    std::string_view text;
    size_t at = 0;

    void skip()
    {
        while (at < text.size()) {
            if (is_white(text[at])) {
                ++at;
            } else if (text[at] == '#') {
                while (at < text.size() && text[at] != '\n')
                    ++at;
            } else {
                return;
            }
        }
    }

    // The next word, cut to the limit; false when there is none or it was longer (the rest of it is
    // passed over).
    bool word(size_t limit, std::string* out)
    {
        skip();
        const size_t start = at;
        while (at < text.size() && !is_white(text[at]))
            ++at;
        const size_t length = at - start;
        *out = std::string(text.substr(start, std::min(length, limit)));
        return length > 0 && length <= limit;
    }

    // A text between double quotes (no escapes), cut to the limit; false without an opening quote
    // (nothing is taken) or without a closing one (the rest of the text is taken).
    bool quoted(size_t limit, std::string* out)
    {
        skip();
        out->clear();
        if (at >= text.size() || text[at] != '"')
            return false;
        const size_t start = ++at;
        while (at < text.size() && text[at] != '"')
            ++at;
        *out = std::string(text.substr(start, std::min(at - start, limit)));
        if (at >= text.size())
            return false;
        ++at;
        return true;
    }
};

std::string cut(std::string text, size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

keycfg_binding read_button_line(std::string_view line)
{
    Reader reader{line};
    keycfg_binding binding;
    reader.word(KEYCFG_KIND_LIMIT, &binding.kind);
    reader.word(action_limit, &binding.action);
    reader.word(KEYCFG_DEVICE_LIMIT, &binding.device);
    if (same_blind(binding.device, "NORMAL")) {
        reader.word(KEYCFG_BUTTON_LIMIT, &binding.button);
        reader.word(KEYCFG_SHIFT_LIMIT, &binding.shift_mask);
        reader.word(KEYCFG_SHIFT_LIMIT, &binding.shift_state);
    }
    return binding;
}

keycfg_binding read_analog_line(std::string_view line)
{
    Reader reader{line};
    keycfg_binding binding;
    reader.word(KEYCFG_KIND_LIMIT, &binding.kind);
    reader.word(action_limit, &binding.action);
    reader.word(KEYCFG_DEVICE_LIMIT, &binding.device);
    if (same_blind(binding.device, "JOYAXIS") || same_blind(binding.device, "JOYPOV"))
        reader.word(KEYCFG_BUTTON_LIMIT, &binding.button);
    return binding;
}

std::string_view next_line(std::string_view text, size_t* at)
{
    const size_t start = *at;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
        end = text.size();
    *at = end + 1;
    return text.substr(start, end - start);
}

void add_field(std::string* out, const std::string& field)
{
    *out += field;
    *out += ' ';
}
}  // namespace

std::vector<keycfg_binding> keycfg_parse_map(std::string_view text)
{
    std::vector<keycfg_binding> bindings;
    for (size_t at = 0; at < text.size();) {
        const std::string_view line = next_line(text, &at);
        if (line.empty() || line.front() == '#')
            continue;
        if (starts_blind(line, "BUTTON"))
            bindings.push_back(read_button_line(line));
        else if (starts_blind(line, "ANALOG"))
            bindings.push_back(read_analog_line(line));
    }
    return bindings;
}

std::vector<keycfg_command_entry> keycfg_parse_command_list(std::string_view text)
{
    std::vector<keycfg_command_entry> entries;
    Reader reader{text};
    std::string word;
    while (reader.word(command_word_limit, &word)) {
        if (starts_blind(word, "ITEM")) {
            keycfg_command_entry entry{false, "", ""};
            reader.word(action_limit, &entry.action);
            reader.quoted(KEYCFG_COMMAND_TEXT_LIMIT, &entry.text);
            entries.push_back(entry);
        } else if (starts_blind(word, "TOPIC")) {
            keycfg_command_entry entry{true, "", ""};
            reader.quoted(topic_text_limit, &entry.text);
            entries.push_back(entry);
        }
    }
    return entries;
}

std::vector<keycfg_command> keycfg_parse_commands(std::string_view text)
{
    std::vector<keycfg_command> commands;
    for (const keycfg_command_entry& entry : keycfg_parse_command_list(text))
        if (!entry.topic)
            commands.push_back({entry.action, entry.text, "", "", ""});
    std::reverse(commands.begin(), commands.end());
    return commands;
}

std::vector<keycfg_button_name> keycfg_parse_buttons(std::string_view text)
{
    std::vector<keycfg_button_name> names;
    Reader reader{text};
    std::string word;
    while (reader.word(button_word_limit, &word)) {
        if (!starts_blind(word, "ITEM"))
            continue;
        keycfg_button_name entry;
        reader.quoted(KEYCFG_BUTTON_NAME_LIMIT, &entry.name);
        reader.quoted(KEYCFG_COLUMN_TEXT_LIMIT, &entry.text);
        names.push_back(entry);
    }
    return names;
}

std::string keycfg_button_text(const std::vector<keycfg_button_name>& names, const std::string& name)
{
    for (auto entry = names.rbegin(); entry != names.rend(); ++entry)
        if (text_same_blind(entry->name.c_str(), name.c_str()))
            return entry->text;
    return name;
}

std::string keycfg_binding_text(const std::vector<keycfg_button_name>& names, const keycfg_binding& binding)
{
    const std::string control = cut(keycfg_button_text(names, "Control"), KEYCFG_MODIFIER_TEXT_LIMIT);
    const std::string shift = cut(keycfg_button_text(names, "Shift"), KEYCFG_MODIFIER_TEXT_LIMIT);
    const std::string alt = cut(keycfg_button_text(names, "Alt"), KEYCFG_MODIFIER_TEXT_LIMIT);
    const std::string button = keycfg_button_text(names, binding.button);
    const char* const state = binding.shift_state.c_str();
    std::string text;
    if (text_same_blind(state, "SC"))
        text = control + " " + shift + " " + button;
    else if (text_same_blind(state, "S"))
        text = shift + " " + button;
    else if (text_same_blind(state, "C"))
        text = control + " " + button;
    else if (text_same_blind(state, "A"))
        // A binding of the flight's own map with Alt (quit): the key alone would name another binding.
        text = alt + " " + button;
    else
        text = button;
    return cut(text, KEYCFG_COLUMN_TEXT_LIMIT);
}

std::string keycfg_map_text(const std::list<keycfg_binding>& bindings)
{
    const std::string banner = "#" + std::string(banner_width, '=') + line_end;
    const std::string blank = std::string("#  ") + line_end;
    std::string out = banner + blank + "#" + map_title + line_end + blank + banner;
    for (const keycfg_binding& binding : bindings) {
        add_field(&out, binding.kind);
        add_field(&out, binding.action);
        add_field(&out, binding.device);
        add_field(&out, binding.button);
        add_field(&out, binding.shift_mask);
        add_field(&out, binding.shift_state);
        out += line_end;
    }
    return out + "#" + map_trailer + line_end;
}
