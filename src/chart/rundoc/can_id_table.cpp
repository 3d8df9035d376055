// The alias file and the CAN identifier table: process-wide texts of the library folder's
// "can" sub-folder, loaded once on first use.
#include "chart/rundoc/candev_par_table.h"

#include "chart/rundoc/library_folder.h"
#include "platform/fs/file_system.h"

#include <cstdio>
#include <mutex>

namespace {

struct IdTables {
    std::mutex lock;
    CKeyDynamicArray<std::string, std::string> aliases;
    bool aliasesLoaded = false;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

IdTables& idTables() {
    static IdTables t;
    return t;
}

bool idReadFile(const std::string& name, std::string& text) {
    std::FILE* f = VykPlatform::openStream(Library_Directory() + name, "rb");
    if (f == nullptr) {
        return false;
    }
    char buffer[1024];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
    }
    std::fclose(f);
    return true;
}

// Lines of at most max characters; the rest of a longer line is read as the next line.
template <typename Each>
void idEachLine(const std::string& text, std::size_t max, Each each) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        if (stop - start > max) {
            stop = start + max;
        }
        std::string line = text.substr(start, stop - start);
        if (!each(line)) {
            return;
        }
        start = stop;
    }
}

bool idBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool idLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool idDigit(char c) { return c >= '0' && c <= '9'; }

struct IdCursor {
    const std::string& s;
    std::size_t i = 0;
    char peek() const { return i < s.size() ? s[i] : '\0'; }
    void skip() {
        while (i < s.size() && idBlank(s[i])) {
            ++i;
        }
    }
    bool accept(char c) {
        if (peek() != c) {
            return false;
        }
        ++i;
        skip();
        return true;
    }
    std::string identifier() {
        std::size_t b = i;
        if (idLetter(peek()) || peek() == '_') {
            while (idLetter(peek()) || idDigit(peek()) || peek() == '_') {
                ++i;
            }
        }
        std::string out = s.substr(b, i - b);
        skip();
        return out;
    }
    // A plain quoted value or a word; false when there is none.
    bool value(std::string& out) {
        if (peek() == '"') {
            std::size_t end = s.find('"', i + 1);
            if (end == std::string::npos) {
                out.clear();
                i = s.size();
                return true;
            }
            out = s.substr(i + 1, end - i - 1);
            i = end + 1;
            skip();
            return true;
        }
        std::size_t b = i;
        char c = peek();
        if (idLetter(c) || idDigit(c) || c == '_' || c == '-' || c == '+' || c == '.') {
            ++i;
            while (idLetter(peek()) || idDigit(peek()) || peek() == '_' || peek() == '.') {
                ++i;
            }
        }
        out = s.substr(b, i - b);
        skip();
        return !out.empty();
    }
};

// " \"%[^\"]\" , \"%[^\"]\"": two non-empty quoted texts of at most 999 characters.
bool idAliasLine(const std::string& line, std::string& name, std::string& alias) {
    IdCursor c{line};
    c.skip();
    auto quoted = [&](std::string& out) {
        if (c.peek() != '"') {
            return false;
        }
        std::size_t end = line.find('"', c.i + 1);
        if (end == std::string::npos || end == c.i + 1 || end - c.i - 1 > 999) {
            return false;
        }
        out = line.substr(c.i + 1, end - c.i - 1);
        c.i = end + 1;
        c.skip();
        return true;
    };
    return quoted(name) && c.accept(',') && quoted(alias);
}

} // namespace

void CANDEV_ParTable::Alias_Add(const std::string& name, const std::string& alias) {
    IdTables& t = idTables();
    std::lock_guard<std::mutex> guard(t.lock);
    t.aliases.InsertSorted(name, alias);
}

void CANDEV_ParTable::Alias_Parse(const std::string& fileText) {
    idEachLine(fileText, 4000, [](const std::string& line) {
        std::string name;
        std::string alias;
        if (!idAliasLine(line, name, alias)) {
            return false;
        }
        Alias_Add(name, alias);
        return true;
    });
}

void CANDEV_ParTable::Alias_Load() {
    {
        IdTables& t = idTables();
        std::lock_guard<std::mutex> guard(t.lock);
        if (t.aliasesLoaded) {
            return;
        }
    }
    std::string text;
    if (!idReadFile("can\\ALIAS.txt", text)) {
        return;
    }
    Alias_Parse(text);
    std::lock_guard<std::mutex> guard(idTables().lock);
    idTables().aliasesLoaded = true;
}

const std::string* CANDEV_ParTable::Alias_Find(const std::string& name) {
    IdTables& t = idTables();
    std::lock_guard<std::mutex> guard(t.lock);
    int i = t.aliases.Find(name);
    return i >= 0 ? &t.aliases[i].value : nullptr;
}

void CANDEV_ParTable::Alias_Clear() {
    IdTables& t = idTables();
    std::lock_guard<std::mutex> guard(t.lock);
    t.aliases.RemoveAll();
    t.aliasesLoaded = false;
}

void CANDEV_ParTable::CanIdTable_Parse(const std::string& fileText) {
    IdTables& t = idTables();
    std::lock_guard<std::mutex> guard(t.lock);
    bool header = true;
    idEachLine(fileText, 1999, [&](const std::string& line) {
        IdCursor c{line};
        c.skip();
        if (header) {
            header = false;
            if (!c.accept('[')) {
                return false;
            }
            for (;;) {
                std::string name = c.identifier();
                if (name.empty()) {
                    return false;
                }
                t.columns.push_back(name);
                if (c.accept(']')) {
                    return true;
                }
                if (!c.accept(',')) {
                    return false;
                }
            }
        }
        if (t.columns.empty()) {
            return false;
        }
        std::vector<std::string> row;
        for (std::size_t n = 0; n <= t.columns.size(); ++n) {
            if (n > 0 && !c.accept(',')) {
                return true;  // the values ended early: the line is dropped
            }
            std::string v;
            c.value(v);
            row.push_back(v);
        }
        t.rows.push_back(std::move(row));
        return true;
    });
}

void CANDEV_ParTable::CanIdTable_Load() {
    {
        std::lock_guard<std::mutex> guard(idTables().lock);
        if (!idTables().columns.empty()) {
            return;
        }
    }
    std::string text;
    if (idReadFile("can\\CanID.canset", text)) {
        CanIdTable_Parse(text);
    }
}

void CANDEV_ParTable::CanIdTable_Clear() {
    IdTables& t = idTables();
    std::lock_guard<std::mutex> guard(t.lock);
    t.columns.clear();
    t.rows.clear();
}

const std::vector<std::string>& CANDEV_ParTable::CanIdTable_Columns() { return idTables().columns; }
const std::vector<std::vector<std::string>>& CANDEV_ParTable::CanIdTable_Rows() { return idTables().rows; }

int CANDEV_ParTable::CanIdTable_Column(const std::string& name) {
    const auto& columns = idTables().columns;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CANDEV_ParTable::CanIdTable_ApplyRow(CANDEV_ParTable& table, int row) {
    const auto& rows = idTables().rows;
    const auto& columns = idTables().columns;
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    const auto& cells = rows[static_cast<std::size_t>(row)];
    for (std::size_t n = 0; n < columns.size() && n + 1 < cells.size(); ++n) {
        int i = table.Param_Index(columns[n].c_str());
        if (i >= 0) {
            table.Value_SetTextAt(i, cells[n + 1]);
        }
    }
}

int CANDEV_ParTable::CanIdTable_Match(CANDEV_ParTable& table, const std::string& column) {
    int col = CanIdTable_Column(column);
    if (col < 0) {
        return -1;
    }
    const int wanted = table.Value_GetInt(column.c_str(), 0);
    const auto& rows = idTables().rows;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        double v = Text_Number(rows[r][static_cast<std::size_t>(col) + 1]);
        if (v == v && v > -2147483648.0 && v < 2147483648.0 && static_cast<int>(v) == wanted) {
            CanIdTable_ApplyRow(table, static_cast<int>(r));
            return static_cast<int>(r);
        }
    }
    return -1;
}
