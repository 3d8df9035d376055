// INPUT: one field, button, choice or list of 21 types, bound to the page value NAME.
#include "chart/tagpages/tag_handlers.h"

#include "chart/rundoc/rpn_error.h"
#include "chart/tagpages/tag_expr_edit.h"

#include <ctime>
#include <cstring>

namespace {

using Pellam::ControlSpec;
using Pellam::ControlType;

struct InputContext {
    CTagHandler& h;
    CTagCompiler& c;
    CSequentialDraw& d;
    std::string type;

    bool measureOnly() const { return c.IsSet(CTagCompiler::kMeasureOnly) != 0; }
    bool defaults() const { return c.IsSet(CTagCompiler::kDefaults) != 0; }
    bool protectedField() const {
        return c.IsSet(CTagCompiler::kProtection) && h.Param_IsDefined("PROTECTED");
    }
    std::string stored(const char* key) const { return c.FormOut_Get(key); }
    Pellam::PageControl* create(ControlType t, const Pellam::Rect& r, unsigned style,
                                const std::string& key, int kind, const std::string& value,
                                const std::string& actions, const std::string& updatedBy,
                                const std::string& text = std::string()) {
        ControlSpec spec;
        spec.type = t;
        spec.rect = r;
        spec.style = style;
        spec.text = text;
        spec.id = d.AddItem(key, kind, value, actions, updatedBy, "");
        return CreatePageControl(c, spec);
    }
};

// The value list of enumcustom: display texts in the list, the values they stand for here.
class ValueList : public CBoundItem {
public:
    ValueList(Pellam::PageControl* control, std::vector<std::string> values)
        : m_pControl(control), m_Values(std::move(values)) {}
    void Refresh(bool) override {}
    std::string Text() const override {
        const int i = m_pControl->GetCurSel();
        return i >= 0 && static_cast<std::size_t>(i) < m_Values.size() ? m_Values[static_cast<std::size_t>(i)]
                                                                      : std::string();
    }

private:
    Pellam::PageControl* m_pControl;
    std::vector<std::string> m_Values;
};

int size(InputContext& x) { return x.h.Param_GetIntDefault("SIZE", 15); }

// text, password, display, staticbox, label.
void editField(InputContext& x) {
    const Pellam::Rect r = x.d.PlaceCell(size(x), 1, -2, -2, 2, 2);
    if (x.measureOnly()) {
        x.d.Advance();
        return;
    }
    const std::string updated = x.h.Param_GetDefault("UPDATEDBY", "");
    const std::string& t = x.type;
    if (t == "staticbox") {
        const std::string value = x.h.Param_GetDefault("VALUE", "");
        Pellam::PageControl* c = x.create(ControlType::Edit, r, Pellam::kReadOnly | Pellam::kClientEdge,
                                          "", 19, value, "", updated);
        if (c) {
            c->SetText(x.c.FormOut_CompileStr(value.c_str()));
        }
        x.d.Advance();
        return;
    }
    const std::string name = x.h.Param_Get("NAME");
    unsigned style = Pellam::kTabStop | Pellam::kClientEdge;
    if (t == "display") {
        style |= Pellam::kReadOnly;
    } else if (t == "label") {
        style = x.c.IsSet(CTagCompiler::kEditableLabels) ? 0u : unsigned{Pellam::kReadOnly};
    } else if (x.protectedField()) {
        style = Pellam::kReadOnly | Pellam::kClientEdge;
    }
    if (t == "password") {
        style |= Pellam::kPassword;
    }
    Pellam::PageControl* c = x.create(ControlType::Edit, r, style, name, 1, "", "", updated);
    if (c) {
        const bool fromTag = x.defaults() && t != "display";
        c->SetText(fromTag ? std::string(x.h.Param_GetDefault("VALUE", "")) : x.stored(name.c_str()));
    }
    x.d.Advance();
}

void intBuddy(InputContext& x) {
    const bool horizontal = x.h.Param_IsDefined("HORIZONTAL") != 0;
    Pellam::Rect r = x.d.PlaceCell(size(x), 1, -2, -2, 2, 2);
    if (x.measureOnly()) {
        x.d.Advance();
        x.d.PlaceCell(1, 1, -2, -2, 2, 2);
        x.d.Advance();
        return;
    }
    const std::string name = x.h.Param_Get("NAME");
    const unsigned style = x.protectedField() ? Pellam::kReadOnly | Pellam::kClientEdge
                                              : Pellam::kTabStop | Pellam::kClientEdge;
    Pellam::PageControl* field = x.create(ControlType::Edit, r, style, name, 1, "", "",
                                          x.h.Param_GetDefault("UPDATEDBY", ""));
    x.d.Advance();
    r = x.d.PlaceCell(horizontal ? 3 : 1, 1, -2, -2, 2, 2);
    Pellam::PageControl* spin = x.create(ControlType::Spin, r, horizontal ? Pellam::kHorizontal : 0u,
                                         name, 16, "", "", "");
    if (spin) {
        spin->SetRange(x.h.Param_GetIntDefault("MIN", -32767), x.h.Param_GetIntDefault("MAX", 32767));
    }
    if (field) {
        field->SetText(x.defaults() ? std::string(x.h.Param_GetDefault("VALUE", ""))
                                    : x.stored(name.c_str()));
    }
    x.d.Advance();
}

void expression(InputContext& x) {
    const std::string name = x.h.Param_GetDefault("NAME", "");
    const Pellam::Rect r = x.d.PlaceCell(size(x), 1, -2, -2, 2, 2);
    if (x.measureOnly()) {
        x.d.Advance();
        return;
    }
    const std::string text = x.h.Param_Get("VALUE");
    auto field = std::make_shared<CTagExprEdit>();
    try {
        field->Compile(&x.c, text.c_str());
        Pellam::PageControl* c = x.create(ControlType::Edit, r, Pellam::kReadOnly | Pellam::kClientEdge,
                                          name, 17, "", "", x.h.Param_GetDefault("UPDATEDBY", ""));
        field->Attach(c);
        if (c) {
            x.c.BindItem(c->Id(), field);
        }
        field->Evaluate();
    } catch (const CRpnError& e) {
        throw CTagCompiler_Error(24, e.Description());
    }
    if (!name.empty()) {
        x.c.FormOut_Set(name.c_str(), field->Text().c_str());
        x.c.Edit_UpdateControls(name.c_str());
    }
    x.d.Advance();
}

void slider(InputContext& x) {
    const int rows = x.h.Param_GetIntDefault("ROWS", 2);
    const int cols = size(x);
    const Pellam::Rect r = x.d.PlaceCell(cols, rows, -1, -1, 1, 1);
    if (x.measureOnly()) {
        x.d.Advance();
        return;
    }
    const std::string name = x.h.Param_Get("NAME");
    Pellam::PageControl* c = x.create(ControlType::Slider, r,
                                      Pellam::kTabStop | (cols <= rows ? Pellam::kVertical : 0u),
                                      name, 14, "", "", "");
    const int low = x.h.Param_GetInt("MIN");
    const int high = x.h.Param_GetInt("MAX");
    if (c) {
        c->SetRange(low, high);
        c->SetPos(x.defaults() ? x.h.Param_GetIntDefault("VALUE", 0) : x.c.FormOut_GetInt(name.c_str(), 1));
    }
    x.d.Advance();
}

void dialogButton(InputContext& x, int kind, const char* caption) {
    if (!x.c.IsSet(CTagCompiler::kDialogButtons)) {
        return;
    }
    const Pellam::Rect r = x.d.PlaceCell(size(x), 1, -3, -3, 3, 3);
    if (!x.measureOnly()) {
        x.create(ControlType::PushButton, r, Pellam::kTabStop, "", kind, "", "", "",
                 x.h.Param_GetDefault("VALUE", caption));
    }
    x.d.Advance();
}

void linkButton(InputContext& x) {
    if (!x.c.Tag_IsLink(1)) {
        throw CTagCompiler_Error(21, "button");
    }
    const Pellam::Rect r = x.d.PlaceCell(size(x), 1, -3, -3, 3, 3);
    if (!x.measureOnly()) {
        std::string caption = x.h.Param_GetDefault("VALUE", x.c.Tag_LinkValue(1));
        if (x.h.Param_IsDefined("LOOKUP")) {
            caption = x.stored(caption.c_str());
        }
        x.create(ControlType::LinkButton, r, Pellam::kTabStop, x.c.Tag_LinkType(1), 1005,
                 x.c.Tag_LinkValue(1), x.c.Tag_LinkActions(1), "", caption);
    }
    x.d.Advance();
}

void choice(InputContext& x, bool radio) {
    const std::string caption = x.c.Scanner().GetText('<');
    int cx = 0;
    int cy = 0;
    x.d.GetTextExtent(cx, cy, caption);
    Pellam::Rect r = x.d.PlaceBlock(3LL * x.d.CharWidth() + cx, cy);
    if (x.measureOnly()) {
        x.d.Advance();
        return;
    }
    const std::string name = x.h.Param_Get("NAME");
    const std::string value = radio ? x.h.Param_Get("VALUE") : "";
    CSequentialDraw& d = x.d;
    unsigned style = Pellam::kTabStop;
    if (d.ItemCount() > 0 ? d.GetItemName(d.FirstId() + d.ItemCount() - 1) != name : !name.empty()) {
        style |= Pellam::kGroup;
    }
    Pellam::PageControl* c = x.create(radio ? ControlType::Radio : ControlType::Check, r, style, name,
                                      radio ? 2 : 18, value, "", "", caption);
    if (c) {
        bool on = false;
        if (x.defaults()) {
            on = x.h.Param_IsDefined("CHECKED") != 0;
        } else if (radio) {
            on = x.stored(name.c_str()) == value;
        } else {
            on = x.c.FormOut_GetInt(name.c_str(), 0) != 0;
        }
        c->SetCheck(on);
    }
    x.d.Advance();
}

void pathBox(InputContext& x, bool file) {
    const int rows = x.h.Param_GetIntDefault("ROWS", 1);
    const std::string name = x.h.Param_Get("NAME");
    const std::string mask = file ? x.h.Param_Get("MASK") : "";
    if (x.defaults()) {
        x.c.FormOut_Set(name.c_str(), x.h.Param_GetDefault("VALUE", ""));
    }
    const std::string current = x.stored(name.c_str());
    unsigned style = Pellam::kTabStop | (rows == 1 ? 0u : unsigned{Pellam::kSimpleCombo});
    if (x.protectedField()) {
        style |= Pellam::kDisabled;
    }
    const Pellam::Rect r = x.d.PlaceCell(size(x), rows, -2, -2, 2, 2);
    if (x.c.GetWnd()) {
        Pellam::ControlSpec spec;
        spec.type = ControlType::ComboBox;
        spec.rect = r;
        spec.style = style;
        spec.id = x.d.AddItem(name, file ? 5 : 4, mask, "", "", "");
        Pellam::PageControl* c = x.c.GetWnd()->CreateControl(spec);
        c->SetText(current);
        if (file) {
            x.c.Path_FillFiles(c, name.c_str(), mask.c_str());
        } else {
            x.c.Path_FillDirectories(c, name.c_str());
        }
    }
    x.d.Advance();
}

void enumList(InputContext& x) {
    const int rows = x.h.Param_GetIntDefault("ROWS", 1);
    const int tabs = x.h.Param_GetIntDefault("TABS", 0);
    const std::string name = x.h.Param_Get("NAME");
    const bool custom = x.type == "enumcustom";
    const std::string source = custom ? x.h.Param_Get("VALUE") : "";
    const Pellam::Rect r = x.d.PlaceCell(size(x), rows, -2, -2, 2, 2);
    if (x.c.GetWnd()) {
        Pellam::ControlSpec spec;
        spec.type = ControlType::ListBox;
        spec.rect = r;
        spec.style = Pellam::kTabStop | Pellam::kClientEdge | Pellam::kUseTabStops |
                     (custom ? Pellam::kNotify : 0u);
        spec.id = x.d.AddItem(name, custom ? 11 : 9, "", "", "", "");
        Pellam::PageControl* c = x.c.GetWnd()->CreateControl(spec);
        if (tabs > 0) {
            c->SetTabStop(tabs);
        }
        if (custom) {
            std::vector<std::string> texts;
            std::vector<std::string> values;
            x.c.Custom_Enum(source.c_str(), texts, values);
            auto list = std::make_shared<ValueList>(c, values);
            x.c.BindItem(c->Id(), list);
            const std::string current = x.stored(name.c_str());
            int chosen = texts.empty() ? -1 : 0;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                c->AddString(texts[i]);
                if (i < values.size() && values[i] == current) {
                    chosen = static_cast<int>(i);
                }
            }
            c->SetCurSel(chosen);
        } else {
            int pos = 0;
            std::string value;
            for (const char* key = x.c.FormOut_KeyEnum(name.c_str(), pos, value); pos >= 0;
                 key = x.c.FormOut_KeyEnumNext(name.c_str(), pos, value)) {
                c->AddString(x.type == "enumcombine" ? std::string(key) + "\t" + value : value);
            }
        }
    }
    x.d.Advance();
}

void dateTime(InputContext& x, bool date) {
    const Pellam::Rect r = x.d.PlaceCell(size(x), 1, -2, -2, 2, 2);
    if (x.measureOnly()) {
        x.d.Advance();
        return;
    }
    const std::string name = x.h.Param_Get("NAME");
    const unsigned style = x.protectedField() ? Pellam::kReadOnly | Pellam::kClientEdge
                                              : Pellam::kTabStop | Pellam::kClientEdge;
    Pellam::PageControl* c = x.create(ControlType::Edit, r, style, name, date ? 7 : 8, "", "", "");
    if (c) {
        std::string text;
        if (x.c.IsSet(CTagCompiler::kNow)) {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            char buffer[32];
            std::strftime(buffer, sizeof buffer, date ? "%m/%d/%Y" : "%H:%M:%S", &local);
            text = buffer;
        } else {
            text = x.defaults() ? std::string(x.h.Param_GetDefault("VALUE", "")) : x.stored(name.c_str());
        }
        c->SetText(text);
    }
    x.d.Advance();
}

} // namespace

int CTagHnd_INPUT::Tag_Open() {
    InputContext x{*this, *m_pCompiler, *m_pCompiler->SeqDraw(), Param_Get("TYPE")};
    const std::string& t = x.type;
    if (t != "expression") {
        const std::string alias = Param_GetDefault("ALIAS", "");
        if (!alias.empty()) {
            m_pCompiler->FormOut_AddAlias(alias.c_str(), Param_Get("NAME"));
        }
    }
    if (t == "text" || t == "password" || t == "display" || t == "staticbox" || t == "label") {
        editField(x);
    } else if (t == "intbuddy") {
        intBuddy(x);
    } else if (t == "expression") {
        expression(x);
    } else if (t == "slider") {
        slider(x);
    } else if (t == "ok") {
        dialogButton(x, 1000, "OK");
    } else if (t == "cancel") {
        dialogButton(x, 1001, "Cancel");
    } else if (t == "next") {
        dialogButton(x, 1002, "Next ->");
    } else if (t == "prev") {
        dialogButton(x, 1003, "<- Prev");
    } else if (t == "button") {
        linkButton(x);
    } else if (t == "radio" || t == "check") {
        choice(x, t == "radio");
    } else if (t == "dir" || t == "file") {
        pathBox(x, t == "file");
    } else if (t == "enum" || t == "enumcombine" || t == "enumcustom") {
        enumList(x);
    } else if (t == "date" || t == "time") {
        dateTime(x, t == "date");
    } else {
        throw CTagCompiler_Error(19, "INPUT", t.c_str());
    }
    return 1;
}
