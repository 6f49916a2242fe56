// Reads catalogue.txt: group rows first, then one row per id in id order. Every rule that the generated code and the
// baker rely on is checked here, so that they can index, name and pack without checking again.

#include "generated/resources/table/CatalogueTable.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace catalogue {
namespace {

constexpr std::string_view kFileName = "catalogue.txt";
constexpr std::string_view kGroupWord = "group";
constexpr std::string_view kNone = "-";
constexpr std::string_view kCatchPrefix = "catch=";
constexpr std::string_view kCatchDispatcher = "dispatcher";
constexpr char kComment = '#';

constexpr size_t kGroupFields = 3;  // "group", name, form; the catch field may follow
constexpr size_t kIdFields = 4;     // id, kind, name, group
constexpr size_t kPageFields = 6;   // ... and the leaf's art size and language

using Fields = std::vector<std::string_view>;

/// The blank-separated fields of a line, up to a comment.
Fields SplitFields(std::string_view line) {
    // Without a comment sign find gives npos, and substr then keeps the whole line.
    line = line.substr(0, line.find(kComment));
    Fields fields;
    size_t at = 0;
    while (true) {
        // '\r' counts as a blank, so lines that end in CR LF read the same as lines that end in
        // LF.
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) return fields;
        const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
}

// Accepts a field only when the whole of it is a number of zero or more that fits int32_t. `12x`
// stops before the end, `-3` starts with a minus and 3000000000 is out of range, so each is
// refused; `value` may have changed all the same.
bool ParseNumber(std::string_view field, int32_t& value) {
    const char* end = field.data() + field.size();
    const auto [stop, problem] = std::from_chars(field.data(), end, value);
    return problem == std::errc() && stop == end && !field.empty() && field.front() != '-';
}

// These names become enumerators and variables in the generated C++, so nothing but identifier
// characters may pass.
bool IsIdName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A digit may come first, since the generated code uses the name as an identifier only inside
// longer ones such as `Extract...Resources` and `k...Ids`.
bool IsGroupName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Compares with the word that FormWord gives for each form, so reading and printing cannot drift
// apart. A form added to the enumeration must also be added to this list.
bool ParseForm(std::string_view word, GroupForm& form) {
    for (const GroupForm candidate : {GroupForm::Art, GroupForm::ArtLanguage, GroupForm::Single}) {
        if (FormWord(candidate) == word) {
            form = candidate;
            return true;
        }
    }
    return false;
}

const KindRange* FindKind(std::string_view word) {
    for (const KindRange& range : kKindRanges) {
        if (range.word == word) return &range;
    }
    return nullptr;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Serves for one text only: Read moves the catalogue out and the indexes stay filled. The first
// refusal ends the reading, so mError holds a single message.
class Reader {
public:
    bool Read(std::string_view text, Catalogue& out, std::string& error) {
        int line = 0;
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = std::min(text.find('\n', at), text.size());
            ++line;
            if (!ReadLine(line, SplitFields(text.substr(at, end - at)))) break;
            at = end + 1;
        }
        if (mError.empty()) CheckWhole(line + 1);
        if (!mError.empty()) {
            error = mError;
            return false;
        }
        // `out` is touched only on success.
        out = std::move(mCatalogue);
        return true;
    }

private:
    /// What the rows read so far have bound of a group.
    struct GroupState {
        size_t pages = 0;
        // -1 until the group's first page row.
        int32_t lastPage = -1;
        size_t bound = 0;  // fonts, images and sounds
    };

    // Returns false so that a check can record its reason and leave in one statement.
    bool Refuse(int line, const std::string& reason) {
        mError = std::string(kFileName) + ":" + std::to_string(line) + ": " + reason;
        return false;
    }

    bool ReadLine(int line, const Fields& fields) {
        if (fields.empty()) return true;
        if (fields[0] == kGroupWord) return ReadGroup(line, fields);
        // Any other first word is taken for an id, and ReadId reports it when it is no number.
        return ReadId(line, fields);
    }

    bool ReadGroup(int line, const Fields& fields) {
        // An id row looks its group up at once, so the groups must be complete before the first
        // id.
        if (!mCatalogue.ids.empty()) return Refuse(line, "group row after the id rows");
        if (fields.size() < kGroupFields) return Refuse(line, "truncated row: a group row needs a name and a form");
        if (fields.size() > kGroupFields + 1) return Refuse(line, "unexpected field " + Quoted(fields.back()));
        GroupRow row;
        row.line = line;
        row.name = fields[1];
        if (!IsGroupName(row.name)) return Refuse(line, "group name " + Quoted(row.name) + " is not a plain word");
        if (!ParseForm(fields[2], row.form)) return Refuse(line, "unknown form " + Quoted(fields[2]));
        if (fields.size() > kGroupFields && !ReadCatch(line, fields[kGroupFields], row)) return false;
        // The index is the place that the row takes in mCatalogue.groups a few lines down.
        // mGroupState grows in step, so one index serves both vectors.
        const auto [place, added] = mGroupIndex.emplace(row.name, mCatalogue.groups.size());
        if (!added) {
            return Refuse(line, "repeated group name " + row.name + " (first on line " +
                                    std::to_string(mCatalogue.groups[place->second].line) + ")");
        }
        mCatalogue.groups.push_back(std::move(row));
        mGroupState.emplace_back();
        return true;
    }

    /// "catch=" and a comma list of "dispatcher" and art sizes.
    bool ReadCatch(int line, std::string_view field, GroupRow& row) {
        if (field.substr(0, kCatchPrefix.size()) != kCatchPrefix)
            return Refuse(line, "unexpected field " + Quoted(field));
        if (row.form == GroupForm::Single)
            return Refuse(line, "a single group has no dispatcher or art leaves to catch in");
        std::string_view list = field.substr(kCatchPrefix.size());
        // With the list `dispatcher,640` the first item is 10 characters of 14, so 11 are dropped
        // and `640` remains; that item is as long as the rest and ends the loop. A trailing comma
        // leaves an empty item, which is refused.
        while (true) {
            const std::string_view item = list.substr(0, list.find(','));
            int32_t art = 0;
            // A repeated `dispatcher` fails this test and then the number test, so it ends as a
            // bad entry, as a repeated art size does.
            if (item == kCatchDispatcher && !row.catchInDispatcher) {
                row.catchInDispatcher = true;
            } else if (ParseNumber(item, art) &&
                       std::find(kArtSizes.begin(), kArtSizes.end(), art) != kArtSizes.end() &&
                       std::find(row.catchingArts.begin(), row.catchingArts.end(), art) == row.catchingArts.end()) {
                row.catchingArts.push_back(art);
            } else {
                return Refuse(line, "bad catch entry " + Quoted(item));
            }
            if (item.size() == list.size()) return true;
            list.remove_prefix(item.size() + 1);
        }
    }

    bool ReadId(int line, const Fields& fields) {
        IdRow row;
        row.line = line;
        if (!ParseNumber(fields[0], row.id)) return Refuse(line, "unknown row " + Quoted(fields[0]));
        if (fields.size() < kIdFields) return Refuse(line, "truncated row: an id row needs a kind, a name and a group");
        const KindRange* kind = FindKind(fields[1]);
        if (!kind) return Refuse(line, "unknown kind " + Quoted(fields[1]));
        row.kind = kind->kind;
        // The field count is settled here so that CheckPage can read fields[4] and fields[5]
        // directly.
        const size_t wanted = row.kind == IdKind::Page ? kPageFields : kIdFields;
        if (fields.size() < wanted)
            return Refuse(line, "truncated row: a page row needs its leaf's art size and language");
        if (fields.size() > wanted) return Refuse(line, "unexpected field " + Quoted(fields[wanted]));
        // The sequence is checked before the range, so a skipped or repeated id is reported as
        // such and not as an id outside its kind.
        if (!CheckSequence(line, row.id)) return false;
        if (row.id < kind->first || row.id > kind->last) {
            return Refuse(line, std::string(kind->word) + " id " + std::to_string(row.id) + " outside " +
                                    std::to_string(kind->first) + "–" + std::to_string(kind->last));
        }
        row.name = fields[2];
        if (!IsIdName(row.name) || row.name.substr(0, kind->prefix.size()) != kind->prefix) {
            return Refuse(line, "the name of " + std::string(kind->word) + " id " + std::to_string(row.id) +
                                    " must be capitals, digits and '_' after " + std::string(kind->prefix));
        }
        // Names are unique over the whole file, not just within a kind, since they share one
        // enumeration.
        const auto [place, added] = mNameLine.emplace(row.name, line);
        if (!added)
            return Refuse(line, "repeated name " + row.name + " (first on line " + std::to_string(place->second) + ")");
        row.group = fields[3];
        const auto group = mGroupIndex.find(row.group);
        if (group == mGroupIndex.end()) return Refuse(line, "unknown group " + row.group);
        if (!CheckMembership(line, fields, row, group->second)) return false;
        // The id equals the row's index from here on, which is what lets other code index `ids` by
        // id.
        mCatalogue.ids.push_back(std::move(row));
        return true;
    }

    /// Ids run from 0 without gaps, each once.
    bool CheckSequence(int line, int32_t id) {
        // The number of rows read so far is the next id. After ids 0 to 4 it is 5: a 3 is a
        // duplicate whose first row can be looked up, and a 7 leaves a gap.
        const auto next = static_cast<int32_t>(mCatalogue.ids.size());
        if (id < next) {
            return Refuse(line, "duplicated id " + std::to_string(id) + " (first on line " +
                                    std::to_string(mCatalogue.ids[static_cast<size_t>(id)].line) + ")");
        }
        if (id > next)
            return Refuse(line, "id " + std::to_string(id) + " where id " + std::to_string(next) + " belongs");
        return true;
    }

    /// Sounds belong to single groups and nothing else does.
    bool CheckMembership(int line, const Fields& fields, IdRow& row, size_t groupIndex) {
        const GroupRow& group = mCatalogue.groups[groupIndex];
        // The two sides are equal for a sound in a single group and for any other kind in a group
        // with variants; the other two pairings are refused.
        if ((row.kind == IdKind::Sound) != (group.form == GroupForm::Single)) {
            return Refuse(line, row.kind == IdKind::Sound ? "sound in group " + group.name + ", which is not single"
                                                          : "single group " + group.name + " binds sounds only");
        }
        // A page does not count as bound, so a group that has only pages is caught in CheckWhole.
        if (row.kind == IdKind::Page) return CheckPage(line, fields, row, groupIndex);
        ++mGroupState[groupIndex].bound;
        return true;
    }

    /// A page row names its leaf by art size and language; its name follows from the leaf, and a group's pages run
    /// consecutively in dispatch order.
    bool CheckPage(int line, const Fields& fields, IdRow& row, size_t groupIndex) {
        const GroupRow& group = mCatalogue.groups[groupIndex];
        GroupState& state = mGroupState[groupIndex];
        if (!ParseNumber(fields[4], row.art) ||
            std::find(kArtSizes.begin(), kArtSizes.end(), row.art) == kArtSizes.end()) {
            return Refuse(line, "bad art size " + Quoted(fields[4]));
        }
        const bool wantsLanguage = group.form == GroupForm::ArtLanguage;
        const std::string_view language = fields[5];
        // A group of form art+language needs one of kLanguages; a group of form art must write
        // `-`, which is stored as an empty language.
        if (wantsLanguage ? std::find(kLanguages.begin(), kLanguages.end(), language) == kLanguages.end()
                          : language != kNone) {
            return Refuse(line, "bad language " + Quoted(language) + " for a group of form " +
                                    std::string(FormWord(group.form)));
        }
        row.language = wantsLanguage ? std::string(language) : std::string();
        const std::string leaf = LeafName(group.name, row.art, row.language);
        if (row.name != PageName(leaf)) {
            return Refuse(line, "page name " + row.name + " does not match its leaf " + leaf);
        }
        const auto variants = Variants(group.form);
        // state.pages is the index of the variant whose turn it is. The size test must come first,
        // as a group that already has its full set of pages would index past the end.
        const bool inTurn = state.pages < variants.size() && variants[state.pages].first == row.art &&
                            variants[state.pages].second == row.language;
        // If the group's last page was id 120, this one must be 121. The first page of a group may
        // have any id of the page range.
        if (!inTurn || (state.lastPage >= 0 && row.id != state.lastPage + 1)) {
            return Refuse(line, "page of " + leaf + " out of turn: a group's pages are consecutive, in dispatch order");
        }
        state.lastPage = row.id;
        ++state.pages;
        return true;
    }

    /// The rules of the file as a whole: every id present, every group bound, every leaf paged or none.
    void CheckWhole(int endLine) {
        if (mCatalogue.groups.empty()) {
            Refuse(endLine, "no group rows");
            return;
        }
        // Since ids run without gaps, the count alone proves that none is missing.
        if (mCatalogue.ids.size() != static_cast<size_t>(kIdCount)) {
            Refuse(endLine, "the file ends after " + std::to_string(mCatalogue.ids.size()) + " ids, not " +
                                std::to_string(kIdCount));
            return;
        }
        for (size_t index = 0; index < mCatalogue.groups.size(); ++index) {
            const GroupRow& group = mCatalogue.groups[index];
            const GroupState& state = mGroupState[index];
            // WriteRanges depends on this: without a bound id it would write an array with no
            // elements.
            if (state.bound == 0) {
                Refuse(group.line, "group " + group.name + " binds no id");
                return;
            }
            const size_t leaves = Variants(group.form).size();
            // With 6 leaves, 0 or 6 pages pass and 4 are refused. The count is enough because
            // CheckPage lets pages in only in turn.
            if (state.pages != 0 && state.pages != leaves) {
                Refuse(group.line, "group " + group.name + " has pages for " + std::to_string(state.pages) +
                                       " of its " + std::to_string(leaves) + " leaves");
                return;
            }
        }
    }

    Catalogue mCatalogue;
    std::map<std::string, size_t, std::less<>> mGroupIndex;
    std::map<std::string, int, std::less<>> mNameLine;
    // Parallel to mCatalogue.groups.
    std::vector<GroupState> mGroupState;
    std::string mError;
};

}  // namespace

std::string_view FormWord(GroupForm form) {
    switch (form) {
        case GroupForm::Art:
            return "art";
        case GroupForm::ArtLanguage:
            return "art+language";
        case GroupForm::Single:
            return "single";
    }
    return "";
}

std::string_view KindWord(IdKind kind) {
    for (const KindRange& range : kKindRanges) {
        if (range.kind == kind) return range.word;
    }
    return "";
}

bool ReadCatalogue(std::string_view text, Catalogue& out, std::string& error) {
    return Reader().Read(text, out, error);
}

bool ReadCatalogueFile(const std::string& path, Catalogue& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // The insertion also fails when it copies no characters, so an empty file is refused here and
    // does not reach the reader.
    if (!file || !(text << file.rdbuf())) {
        error = path + ": cannot be read";
        return false;
    }
    return ReadCatalogue(text.str(), out, error);
}

}  // namespace catalogue
