/*
 * Defines the constant table that links each tag name to its parameter names and to a function
 * creating its handler. The ROW macro builds an entry from the tag and its name array, and make
 * supplies the creating function. A new tag needs a handler class, an array if it takes
 * parameters, and a row.
 */
#include "chart/tagpages/tag_handlers.h"

namespace {

// Each instance is a plain function with the same signature, so its address fits the table
// whatever handler class it creates.
template <class T>
std::unique_ptr<CTagHandler> make() {
    return std::make_unique<T>();
}

// In each of these arrays the names are upper case and in ascending character order, with digits
// before letters: "Y2NAME" precedes "YMAX". Put a new name in its sorted place.
const char* const kA[] = {"CUSTOM", "EXEC", "FILE", "HELP", "HREF", "PAGE"};
const char* const kAvi[] = {"ALT", "FRAME", "LOOKUP", "SRC", "SRCLOOKUP", "TIME", "UPDATEDBY"};
const char* const kBar[] = {"ALT", "COLS", "MAX", "MIN", "NAME", "REDLIMIT", "ROWS", "UPDATEDBY", "VALUE"};
const char* const kBr[] = {"DLGUNITS", "LINES", "ROWS"};
const char* const kChart[] = {"ATTACH2PREV", "BACKGROUND", "COLS", "FLATENDS", "FOREGROUND", "GRID",
                              "RESETBY", "ROWS", "SYMBOL", "TIMEMAX", "TIMEMIN", "UPDATEDBY", "WIDTH",
                              "XMAX", "XMIN", "XNAME", "XOFFSET", "Y2MAX", "Y2MIN", "Y2NAME", "YMAX",
                              "YMIN", "YNAME", "ZNAME"};
const char* const kGauge[] = {"ALT", "ANGLE", "COLS", "MAX", "MIN", "NAME", "REDLIMIT", "RESETBY",
                              "ROWS", "UPDATEDBY", "VALUE"};
const char* const kHist[] = {"ATTACH2PREV", "BACKGROUND", "COLS", "FOREGROUND", "GRID", "RESETBY",
                             "ROWS", "TIMEMAX", "TIMEMIN", "UPDATEDBY", "WIDTH", "XMAX", "XMIN",
                             "XNAME", "XSTEP", "Y2MAX", "Y2MIN", "Y2NAME", "YMAX", "YMIN", "YNAME"};
const char* const kImg[] = {"ALT", "COLS", "ROWS", "SRC"};
const char* const kInput[] = {"ALIAS", "CHECKED", "HORIZONTAL", "LEVEL", "LOOKUP", "MASK", "MAX",
                              "MAXLENGTH", "MIN", "NAME", "PROTECTED", "ROWS", "SIZE", "TABS",
                              "TYPE", "UPDATEDBY", "VALUE"};
const char* const kLight[] = {"ALT", "BOUNDS", "COLS", "NAME", "RESETBY", "ROWS", "UPDATEDBY", "VALUE"};
const char* const kOption[] = {"SELECTED", "VALUE"};
const char* const kSelect[] = {"NAME", "ROWS", "SIZE"};
const char* const kSet[] = {"AFTER", "NAME", "VALUE"};
const char* const kTab[] = {"COLS", "DLGUNITS"};
const char* const kTextarea[] = {"COLS", "NAME", "ROWS"};
const char* const kTitle[] = {"EDITLEVEL", "VIEWLEVEL"};

// ROW(A, kA) becomes {"A", kA, 6, &make<CTagHnd_A>}, so TAG must be the exact ending of a handler
// class name. NAMES must be a real array, since std::size rejects a pointer.
#define ROW(TAG, NAMES) {#TAG, NAMES, static_cast<int>(std::size(NAMES)), &make<CTagHnd_##TAG>}

} // namespace

// Rows are sorted by tag name. A row beyond kPellamTagCount does not compile, while one too few
// leaves a zeroed entry, so change the count together with the rows. ORIGIN has no parameters and
// so no array for ROW to measure.
const CTagCompiler::tTable CPellam_TagTable[kPellamTagCount] = {
    ROW(A, kA),
    ROW(AVISTATIC, kAvi),
    ROW(BAR, kBar),
    ROW(BR, kBr),
    ROW(CHART, kChart),
    ROW(GAUGE, kGauge),
    ROW(HIST_HIT, kHist),
    ROW(IMG, kImg),
    ROW(INPUT, kInput),
    ROW(LIGHT, kLight),
    ROW(OPTION, kOption),
    {"ORIGIN", nullptr, 0, &make<CTagHnd_ORIGIN>},
    ROW(SELECT, kSelect),
    ROW(SET, kSet),
    ROW(TAB, kTab),
    ROW(TEXTAREA, kTextarea),
    ROW(TITLE, kTitle),
};
