/*
 * Splits a command line the way Windows programs do: blanks and tabs outside quotes separate
 * arguments, a quote toggles quoting, and a doubled quote inside quotes gives one quote.
 */
#include "platform/os/ChildProcess.h"

std::vector<std::string> SplitCommandLine(const std::string& ACommandLine) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::size_t n = ACommandLine.size();
    while (i < n) {
        while (i < n && (ACommandLine[i] == ' ' || ACommandLine[i] == '\t'))
            ++i;
        if (i == n)
            break;
        std::string argument;
        bool quoted = false;
        for (; i < n && (quoted || (ACommandLine[i] != ' ' && ACommandLine[i] != '\t')); ++i) {
            const char ch = ACommandLine[i];
            // A run of backslashes before a quote gives half as many backslashes; an odd count
            // also makes the quote literal. For example, three backslashes and a quote give one
            // backslash and a quote, while two give one backslash and leave the quote to toggle.
            if (ch == '\\') {
                std::size_t slashes = 0;
                while (i < n && ACommandLine[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && ACommandLine[i] == '"') {
                    argument.append(slashes / 2, '\\');
                    if (slashes % 2 == 1)
                        argument += '"';
                    else
                        --i; // the quote is read again as a quote
                } else {
                    argument.append(slashes, '\\');
                    // Without a following quote all backslashes are kept, and the step back lets
                    // the loop's increment land on the next character.
                    --i;
                }
            } else if (ch == '"') {
                if (quoted && i + 1 < n && ACommandLine[i + 1] == '"') {
                    argument += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else {
                argument += ch;
            }
        }
        // A quoted empty argument ("") is kept as an empty string.
        arguments.push_back(argument);
    }
    return arguments;
}
