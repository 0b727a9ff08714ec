#include "shell/CallCommands.h"

#include <cstring>

#include "framework/Text.h"

std::string CutCommandText(const std::string& command, std::size_t limit) {
    if (command.size() <= limit)
        return command;
    if (limit < 2)
        return std::string();
    std::string kept = command.substr(0, Utf8PrefixLength(command, limit - 2));
    // A caret at the end began an escape the cut took away.
    if (!kept.empty() && kept.back() == '^')
        kept.pop_back();
    return kept + "^M";
}

void CutCallCommand(const char* command, const char* file, const char* append, const char* form,
                    char* toCommand, char* toFile, char* toAppend, char* toForm) {
    // A source without its NUL is read no further than one byte past the width.
    const std::string text(command, strnlen(command, kCallCommandChars + 1));
    BoundedCopy(toCommand, kCallCommandChars, CutCommandText(text, kCallCommandChars).c_str());
    const std::string templ(file, strnlen(file, kCallFileChars + 1));
    BoundedCopy(toFile, Utf8PrefixLength(templ, kCallFileChars), templ.c_str());
    BoundedCopy(toAppend, 1, append);
    BoundedCopy(toForm, 1, form);
}
