#pragma once
// The exceptions of the tag pages, thrown by value and caught by reference.
//
// CTagCompiler_Error: an error of the page language or of a page's contents, code 0 to 30,
// with up to three texts that its message formats. CDlgItemRouter_Error: a page's dependency
// lists lead back to the value they start from. CScale_Error: a scale whose minimum is not
// below its maximum.

#include <string>

class CTagCompiler_Error {
public:
    CTagCompiler_Error(int code, const char* a1 = nullptr, const char* a2 = nullptr,
                       const char* a3 = nullptr)
        : m_Code(code), m_Arg1(a1 ? a1 : ""), m_Arg2(a2 ? a2 : ""), m_Arg3(a3 ? a3 : "") {}
    CTagCompiler_Error(int code, const std::string& a1, const std::string& a2 = std::string(),
                       const std::string& a3 = std::string())
        : m_Code(code), m_Arg1(a1), m_Arg2(a2), m_Arg3(a3) {}

    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }

    int m_Code;
    std::string m_Arg1;
    std::string m_Arg2;
    std::string m_Arg3;
};

class CDlgItemRouter_Error {
public:
    CDlgItemRouter_Error(int code, const std::string& key) : m_Code(code), m_Arg1(key) {}
    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }

    int m_Code;
    std::string m_Arg1;
    std::string m_Arg2;
    std::string m_Arg3;
};

class CScale_Error {
public:
    explicit CScale_Error(int code) : m_Code(code) {}
    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }

    int m_Code;
};
