/*
 * Feeds a file's cleaned lines to a callback, with the count of entries closed so far serving as
 * the index of the entry being filled.
 */
#include "config/TableFile.h"

#include "config/ConfigFileReader.h"
#include "config/KeyedLine.h"

bool ReadTableFile(const std::string& path, int capacity,
                   const std::function<void(std::string_view text, int slot)>& apply, int& closed) {
    closed = 0;
    CConfigFileReader file;
    if (!file.Open(path)) {
        return false;
    }
    std::string line;
    while (file.ReadLine(line)) {
        // A full table ignores the entries that follow.
        if (closed >= capacity) {
            // Reading goes on to the end, so a later read error still makes the result false.
            continue;
        }
        const std::string text = keyed::ToUpper(keyed::StripComment(line));
        apply(text, closed);
        if (text.find('}') != std::string::npos) {
            ++closed;
        }
    }
    return !file.Failed();
}
