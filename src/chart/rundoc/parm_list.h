#pragma once
// CParmList: a fixed set of declared parameter names with text values, read from and written to
// lists of name=value pairs. Undeclared names are ignored on input and never written.

#include <string>
#include <vector>

class CParmList {
public:
    int Init(const char* names);
    int Init_Vals();
    // Reads "name=value" pairs separated by ',' up to `end` or the text's end; 0 when a name
    // runs to the end of the text without '='.
    int ParmsIn(const char* text, char end);
    int ParmsOut(std::string& out) const;
    int Find(const char* name) const;
    const char* Get_String(const char* name, const char* def) const;
    double Get_Double(const char* name, double def) const;
    int Get_Int(const char* name, int def) const;
    int Get_XInt(const char* name, int def) const;
    void Set_String(const char* name, const char* value);
    void Set_Double(const char* name, double v);
    void Set_Int(const char* name, int v);
    void Set_XInt(const char* name, int v);

private:
    std::vector<std::string> m_Names;
    std::vector<std::string> m_Values;
};
