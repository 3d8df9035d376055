#pragma once
// CTagCompiler: the tag page compiler. Start here.
//
// A compiler holds source pages written in the tag language (one text each) and a sorted table
// of page values (key, value text). An edit cycle (Edit_Begin ... Edit_End) compiles one page
// into controls of a Pellam::PageWindow: text runs become static texts or link buttons, every
// tag is handed to a handler (tag_handlers.h) that reads its attributes, creates and registers
// controls (CSequentialDraw) and moves the layout cursor. Edit_End(1) writes the controls back
// into the values. Language errors are thrown as CTagCompiler_Error.
//
// Value reads and writes go through the virtual FormOut_Get, FormOut_Set and FormOut_GetRaw,
// so a derived class (CPellam, the viewer's documents) changes what every page sees. Keys that
// begin with "#" address the application's settings store (root APP only). Links start
// programs only through the ProcessLauncher and only in the safe forms of tag_compiler_links.
//
// Services (page window, message host, settings store, launcher) are not owned; they must
// outlive the cycle or the compiler that uses them.

#include "chart/tagpages/page_window.h"
#include "chart/tagpages/sequential_draw.h"
#include "chart/tagpages/tag_compiler_error.h"
#include "chart/tagpages/tag_scanner.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CBoundItem;
class CMfcArchive;
class CTagHandler;

namespace VykPlatform {
class MessageHost;
}

namespace Pellam {
class ProcessLauncher;
class SettingsStore;
}

struct tFormOutPair {
    std::string key;
    std::string value;
};

class CTagCompiler {
public:
    using HandlerFactory = std::unique_ptr<CTagHandler> (*)();
    // A row of the tag table: tag name, sorted attribute names and the handler's factory.
    struct tTable {
        const char* tag;
        const char* const* names;
        int count;
        HandlerFactory create;
    };
    // The draw flags of Edit_SetDrawFlags.
    enum DrawFlag : unsigned {
        kDialogButtons = 0x01,
        kDefaults = 0x02,
        kMeasureOnly = 0x04,
        kProtection = 0x08,
        kFitWindow = 0x10,
        kNow = 0x20,
        kEditableLabels = 0x40,
    };
    static constexpr int kMaxCommandLine = 299;

    CTagCompiler(const tTable* table, int count);
    // Virtual, so that a derived compiler deleted through this class frees its own members.
    virtual ~CTagCompiler();
    CTagCompiler(const CTagCompiler&) = delete;
    CTagCompiler& operator=(const CTagCompiler&) = delete;

    // Services.
    void SetMessageHost(VykPlatform::MessageHost* host) { m_pMessages = host; }
    VykPlatform::MessageHost& Messages() const;
    void SetSettingsStore(Pellam::SettingsStore* store) { m_pSettings = store; }
    // The store set, else the application's own.
    Pellam::SettingsStore& Settings() const;
    void SetLauncher(Pellam::ProcessLauncher* launcher) { m_pLauncher = launcher; }
    Pellam::ProcessLauncher& Launcher() const;

    // Virtual operations (links, enumerations, values, chart data).
    virtual int Execute_Link(const char* type, const char* value, int& changed);
    virtual void Custom_Enum(const char* name, std::vector<std::string>& texts,
                             std::vector<std::string>& values);
    virtual const char* FormOut_Get(const char* key);
    virtual int FormOut_Set(const char* key, const char* value);
    virtual const char* FormOut_GetRaw(const char* key, const char* def);
    virtual int FormOut_InitDraw(const char* name, double from, double to);
    virtual int FormOut_InitDraw(const char* name1, const char* name2, double from, double to);
    virtual int FormOut_InitDraw(const char* name1, const char* name2, const char* name3,
                                 double from, double to);
    virtual int FormOut_NextDraw(double& a);
    virtual int FormOut_NextDraw(double& a, double& b);
    virtual int FormOut_NextDraw(double& a, double& b, double& c);
    virtual double FormOut_EndTimeDraw();
    // Folder and file boxes changed (the configuration store refills the lower levels).
    virtual void Path_RebuildFileLists(Pellam::PageWindow* window, const char* key);
    virtual void Path_FillDirectories(Pellam::PageControl* box, const char* key);
    virtual void Path_FillFiles(Pellam::PageControl* box, const char* key, const char* mask);

    // Tags and the tag stack.
    void Tag_Compile();
    void Tag_Push(CTagHandler* h);
    CTagHandler* Tag_Pop();
    CTagHandler* Tag_Peek() const;
    CTagHandler* Tag_Previous() const;
    CTagHandler* Tag_Previous(const char* name, const char* parent) const;
    int Tag_IsEmpty() const { return m_Stack.empty() ? 1 : 0; }
    void Tag_RemoveAll();
    int Tag_IsLink(int below) const;
    const char* Tag_LinkType(int below) const;
    const char* Tag_LinkValue(int below) const;
    const char* Tag_LinkActions(int below) const;
    CTagScanner& Scanner() { return m_Scanner; }

    void GS_Set(unsigned mask) { m_GeneralFlags |= mask; }
    void GS_Clr(unsigned mask) { m_GeneralFlags &= ~mask; }
    int GS_IS_Set(unsigned mask) const { return static_cast<int>(m_GeneralFlags & mask); }

    // Source pages.
    int Src_GetSize() const { return static_cast<int>(m_Pages.size()); }
    const char* Src_GetAt(int i) const { return m_Pages.at(static_cast<std::size_t>(i)).c_str(); }
    void Src_SetAt(int i, const char* text) { m_Pages.at(static_cast<std::size_t>(i)) = text; }
    void Src_RemoveAt(int i);
    void Src_InsertAt(int i, const char* text);
    int Src_Add(const char* text);
    // The levels are hints for which pages a user is offered, not access rights.
    int Src_GetEditLevel() const { return m_EditLevel; }
    void Src_SetEditLevel(int level) { m_EditLevel = level; }
    int Src_GetViewLevel() const { return m_ViewLevel; }
    void Src_SetViewLevel(int level) { m_ViewLevel = level; }
    void Src_ReplaceSrc(const CTagCompiler& other) { m_Pages = other.m_Pages; }
    void PasteLayout(const CTagCompiler& other) { m_Pages = other.m_Pages; }
    void Src_GetTitle(int i, std::string& title) const;
    void Src_SetTitle(int i, const char* title);
    int Src_GetNamedPage(const char* title) const;
    void Src_GetLevels(int i, int& edit, int& view);
    void Src_GetAtText(int i, int count, std::string& text) const;
    int Src_GetPosition() const;

    // Page values.
    int FormOut_GetInt(const char* key, int def);
    double FormOut_GetDbl(const char* key, double def);
    int FormOut_SetInt(const char* key, int n);
    int FormOut_SetCode(const char* key, unsigned long n);
    unsigned long FormOut_GetCode(const char* key, unsigned long def);
    const char* FormOut_PrmGet(const char* prefix, int i, const char* suffix, int j);
    int FormOut_PrmGetInt(const char* prefix, int i, const char* suffix, int j);
    unsigned FormOut_PrmGetUns(const char* prefix, int i, const char* suffix, int j);
    int FormOut_GetSize() const { return static_cast<int>(m_Values.size()); }
    const char* FormOut_GetKey(int i) const { return m_Values.at(static_cast<std::size_t>(i)).key.c_str(); }
    const char* FormOut_GetValue(int i) const { return m_Values.at(static_cast<std::size_t>(i)).value.c_str(); }
    const char* FormOut_GetAlValue(int i);
    const char* FormOut_Enum(const char* prefix, int& pos);
    const char* FormOut_EnumNext(const char* prefix, int& pos);
    const char* FormOut_KeyEnum(const char* prefix, int& pos, std::string& value);
    const char* FormOut_KeyEnumNext(const char* prefix, int& pos, std::string& value);
    void FormOut_AddAlias(const char* key, const char* target);
    static int FormOut_KeyOK(const char* key, int kind);
    void FormOut_RemoveAt(int i);
    void FormOut_RemoveKey(const char* key);
    void FormOut_RemoveSubset(int kind);
    void FormOut_RemoveAll_Except(const char* prefix);
    void FormOut_SetRegistry(const char* root, const char* path, const char* value);
    void FormOut_GetRegistry(const char* root, const char* path, const char* def,
                             std::string& out);
    std::string FormOut_CompileStr(const char* text);
    double Eval_Expression(const char* text);
    void PasteData(const CTagCompiler& other) { m_Values = other.m_Values; }
    void PasteData_Exclude(const CTagCompiler& other, const std::vector<std::string>& exclude);
    // Values, then pages, in the archive form.
    void Serialize(CMfcArchive& ar);

    // Edit cycles.
    void Edit_Begin(Pellam::PageWindow* parent, const char* name);
    void Edit_Begin(Pellam::PageWindow* parent, int page, const char* args);
    int Edit_End(int save);
    int Edit_CanExit();
    // Shows the error; the page source dialog is offered through the hook below.
    void Edit_Error(const CTagCompiler_Error& e);
    void Edit_UpdateControls(const char* key);
    void Edit_RemoveAll();
    void Edit_SetDrawFlags(unsigned flags) { m_DrawFlags = flags; }
    int IsSet(unsigned mask) const { return static_cast<int>(m_DrawFlags & mask); }
    int Draw_SrcIndex() const { return m_SrcIndex; }
    CSequentialDraw* SeqDraw() { return &m_Draw; }
    Pellam::PageWindow* GetWnd() const { return m_Draw.GetWnd(); }
    const std::vector<std::string>& Arguments() const { return m_Arguments; }
    // Gives a registered item its refresh object; dropped with the page at Edit_End.
    void BindItem(int id, std::shared_ptr<CBoundItem> item);
    CBoundItem* BoundItem(int id) const;
    // Modal page walk; the runner shows one page dialog for a page name and returns its
    // result (1000 to 1005, negated when nothing changed), with the PAGE link's target.
    class PageDialogRunner {
    public:
        virtual int Run(CTagCompiler& compiler, const std::string& pageName,
                        std::string& nextPage) = 0;

    protected:
        ~PageDialogRunner() = default;
    };
    int Edit_Modal(PageDialogRunner& runner, int page, int& changed);
    // Edits a page's source after an error: given the text and the error line, returns true
    // with the edited text when the user accepted. The page dialogs set it.
    using SourceEditor = bool (*)(void* context, CTagCompiler& compiler, const std::string& text,
                                  const std::string& errorLine, std::string& edited);
    void SetSourceEditor(SourceEditor editor, void* context) {
        m_SourceEditor = editor;
        m_SourceEditorContext = context;
    }
    // The expanded text of page with the page arguments, filling the position map.
    std::string ExpandPage(int page);

    // Links and actions.
    void Execute_Actions(char kind, const char* actions);
    // Runs a pressed link button: actions before, the link, actions after.
    int RunLink(const std::string& type, const std::string& value, const std::string& actions,
                int& changed);
    static void Dir_SetImageDirectory(const char* folder);
    static void Dir_SetFileDirectory(const char* folder);
    static void Dir_SetHrefDirectory(const char* folder);
    static void Dir_SetQSearchDirectory(const char* folder);
    static const char* Dir_GetImageDirectory();
    static const char* Dir_GetFileDirectory();
    static const char* Dir_GetHrefDirectory();
    static const char* Dir_GetQSearchDirectory();
    // A page path: two leading backslashes are replaced by the folder.
    static std::string ResolvePath(const std::string& folder, const std::string& path);

protected:
    int find(const char* key, bool& found) const;
    int execLink(const std::string& value);
    void storeControls(int& changed);
    void refreshItem(int id, bool reset, int depth);
    void compilePage();
    Pellam::PageControl* control(int id) const;

    CTagScanner m_Scanner;
    int m_EditLevel = 0;
    int m_ViewLevel = 0;
    unsigned m_GeneralFlags = 0;
    const tTable* m_pTable;
    int m_TableCount;
    std::vector<std::string> m_Pages;
    std::vector<tFormOutPair> m_Values;
    std::vector<std::string> m_Arguments;
    std::vector<CTagHandler*> m_Stack;  // back() is the top
    std::vector<int> m_PositionMap;
    int m_SrcIndex = -1;
    unsigned m_DrawFlags = 0;
    CSequentialDraw m_Draw;
    std::string m_RegistryValue;
    int m_AliasDepth = 0;

    VykPlatform::MessageHost* m_pMessages = nullptr;
    Pellam::SettingsStore* m_pSettings = nullptr;
    Pellam::ProcessLauncher* m_pLauncher = nullptr;
    SourceEditor m_SourceEditor = nullptr;
    void* m_SourceEditorContext = nullptr;
    std::map<int, std::shared_ptr<CBoundItem>> m_Bound;
    std::set<std::string> m_RefusedRoots;   // registry roots already reported as refused
    std::set<std::string> m_ConfirmedCommands;  // EXEC commands the user allowed once

private:
    static std::string& folder(int which);
    void expandInto(const std::string& source, std::string& out);
};
