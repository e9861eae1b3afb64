// Every name a lookup finds for a pattern, in the order yielded: shared by the tests of each
// platform's lookup.
#pragma once
#include <string>
#include <vector>

#include "platform/lookup.h"

using Names = std::vector<std::string>;

inline Names found_names(const std::string& pattern) {
    Names names;
    FindRecord record;
    for (int more = find_first_entry(&record, pattern.c_str()); more; more = find_next_entry(&record))
        names.push_back(record.name);
    return names;
}
