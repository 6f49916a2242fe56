// compose.txt: any bytes parse or fail naming a line; a parsed grid's cels fit it and its inset its cel.

#include <cstdlib>
#include <set>
#include <string_view>

#include "tools/bake/ComposeRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<bake::ComposeRule> rules;
    std::string error;
    if (!bake::ParseComposeRules(text, &rules, &error)) {
        if (error.empty() || error[0] < '0' || error[0] > '9') abort();
        return 0;
    }
    std::set<std::string> ids;
    for (const bake::ComposeRule& rule : rules) {
        if (!ids.insert(rule.id).second) abort();
        if (rule.kind != bake::ComposeKind::Grid) continue;
        if (rule.cels.size() > static_cast<size_t>(rule.cols * rule.rows)) abort();
        if (rule.inset && ((*rule.inset)[0] + (*rule.inset)[2] > rule.celWidth ||
                           (*rule.inset)[1] + (*rule.inset)[3] > rule.celHeight))
            abort();
    }
    return 0;
}
