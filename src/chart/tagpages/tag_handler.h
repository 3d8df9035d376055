#pragma once
// CTagHandler: the base of the 17 tag handlers. It holds the tag name, the compiler, the tag's
// attribute names (sorted, from the tag table) with one value slot and one written flag each,
// and the action text that link tags collect. Param_Parse reads the attributes of the tag
// under the compiler's scanner; the accessors raise the language's errors (CTagCompiler_Error,
// first argument the tag name). A handler lives only while its page compiles.

#include <string>
#include <vector>

class CTagCompiler;

class CTagHandler {
public:
    explicit CTagHandler(const char* name) : m_Name(name) {}
    virtual ~CTagHandler() = default;
    CTagHandler(const CTagHandler&) = delete;
    CTagHandler& operator=(const CTagHandler&) = delete;

    // The tag's work; nonzero when the tag is complete and takes no closing tag.
    virtual int Tag_Open() = 0;
    virtual void Tag_Close() {}
    // The A handler's kind test (Tag_IsLink).
    virtual bool IsLink() const { return false; }

    void Param_Parse(CTagCompiler* compiler, const char* const* names, int count);
    void Param_Set(const char* name, const std::string& value);
    const char* Param_Get(const char* name);
    const char* Param_GetDefault(const char* name, const char* def);
    int Param_GetInt(const char* name);
    int Param_GetIntDefault(const char* name, int def);
    double Param_GetDblDefault(const char* name, double def);
    int Param_IsDefined(const char* name);
    const char* Param_GetList(const char* name, int min);
    void Action_Add(char kind, const char* key, const char* value);

    const char* m_Name;
    CTagCompiler* m_pCompiler = nullptr;
    const char* const* m_Params = nullptr;
    int m_ParamCount = 0;
    std::vector<std::string> m_Values;
    std::vector<unsigned char> m_Defined;
    std::string m_Actions;

protected:
    int slot(const char* name) const;
    [[noreturn]] void fail(int code, const std::string& a2 = std::string(),
                           const std::string& a3 = std::string()) const;

private:
    std::string parseValue();
};

// "%d" and "%lg" readings: leading blanks skipped, text after the number ignored.
bool ReadInt(const char* text, int& out);
bool ReadDouble(const char* text, double& out);
