// The channel-type registry: the prototypes of the types, in registration order.
#include "chart/rundoc/rt.h"

#include "chart/rundoc/rt_aux_buffer.h"
#include "chart/rundoc/rt_aux_calc.h"
#include "chart/rundoc/rt_aux_can_device.h"
#include "chart/rundoc/rt_aux_vantrel_buffer.h"
#include "chart/rundoc/rt_aux_derivative.h"
#include "chart/rundoc/rt_aux_file.h"
#include "chart/rundoc/rt_aux_modal.h"
#include "chart/rundoc/rt_aux_val_stretch.h"
#include "chart/rundoc/rt_aux_time_event.h"
#include "chart/rundoc/rt_io_timer.h"
#include "chart/rundoc/rt_prototype.h"

#include <algorithm>
#include <cstring>

namespace {

// The table is created on the first call, so it can be used whatever the order of static
// initialisation. It holds plain pointers and owns nothing, so a prototype must live as long as
// the table does.
std::vector<CRtIo*>& templates() {
    static std::vector<CRtIo*> table;
    return table;
}

} // namespace

// Duplicates are found by address, not by keyword. RtPrototype hands out one object per type, so
// registering such a type again changes neither the table nor the positions already given out.
void CRt::Add_Template(CRtIo* prototype) {
    auto& table = templates();
    if (prototype == nullptr || std::find(table.begin(), table.end(), prototype) != table.end()) {
        return;
    }
    prototype->SetFlags(CRtIo::kTemplate);
    table.push_back(prototype);
}

// The types in their registration order. The template index of a type is its position, so the
// order is part of what other code relies on.
void CRt::Add_All_Templates() {
    Add_Template(&RtPrototype<CRtAux_BogoTimer>());
    Add_Template(&RtPrototype<CRtAux_WinTimer>());
    Add_Template(&RtPrototype<CRtAux_Calculation>());
    CRtAux_ScaledBuffer::Enable();
    CRtAux_CAN_Device::Enable();
    CRtAux_VantrelBuffer::Enable();
    Add_Template(&RtPrototype<CRtAux_Derivative>());
    Add_Template(&RtPrototype<CRtAux_Integrator>());
    Add_Template(&RtPrototype<CRtAux_Attached>());
    Add_Template(&RtPrototype<CRtAux_BitMask>());
    Add_Template(&RtPrototype<CRtAux_FileLookup>());
    Add_Template(&RtPrototype<CRtAux_FileBuffer>());
    Add_Template(&RtPrototype<CRtAux_UnixTime>());
    CRtAux_TimeEvent::Enable();
    CRtAux_ValStretch::Enable();
    Add_Template(&RtPrototype<CRtAux_ModalReset>());
    Add_Template(&RtPrototype<CRtAux_ModalTieZero>());
    CRtAux_SimpleBuffer::Enable();
    Add_Template(&RtPrototype<CRtAux_MovAvg>());
}

// The first entry that passes all three tests wins. Types may share a driver keyword, and then
// HW_Compile_Check on the arguments decides between them, with the earlier registration preferred.
// It runs only once the keyword has matched. driver goes straight to strcmp and must not be null.
int CRt::Template_ID(const char* driver, const char* driverArgs, int bHeader) {
    const auto& table = templates();
    for (std::size_t i = 0; i < table.size(); ++i) {
        CRtIo* p = table[i];
        if (p->Channel_IS_Instance() == (bHeader != 0) && std::strcmp(p->Channel_Driver(), driver) == 0 &&
            p->HW_Compile_Check(driverArgs)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A leading "#" restricts the search to types whose Channel_IS_Instance is true and is not part of
// the keyword: "#Abc" looks for "Abc" among those. No arguments are checked here, so of several
// types with one keyword the first registered is returned. A null name is treated as an empty one.
int CRt::Template_ID(const char* name) {
    const auto& table = templates();
    bool header = name != nullptr && name[0] == '#';
    const char* keyword = header ? name + 1 : (name ? name : "");
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i]->Channel_IS_Instance() == header && std::strcmp(table[i]->Channel_Driver(), keyword) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Any index outside the table gives null, including the -1 of a failed Template_ID. The accessors
// below rely on this and answer "" or 0 for such an index.
CRtIo* CRt::Template(int i) {
    const auto& table = templates();
    return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)] : nullptr;
}

int CRt::Total_Templates() { return static_cast<int>(templates().size()); }
const char* CRt::Template_Types(int i) { return Template(i) ? Template(i)->Channel_Types() : ""; }
const char* CRt::Template_Driver(int i) { return Template(i) ? Template(i)->Channel_Driver() : ""; }
int CRt::Template_Compile_Check(int i, const char* driverArgs) {
    return Template(i) ? Template(i)->HW_Compile_Check(driverArgs) : 0;
}
int CRt::Template_RealSize(int i) { return Template(i) ? static_cast<int>(Template(i)->RealSize()) : 0; }
int CRt::Template_IS_Instance(int i) { return Template(i) && Template(i)->Channel_IS_Instance() ? 1 : 0; }
int CRt::Template_IS_ProtectedHW(int i) { return Template(i) && Template(i)->Channel_IS_ProtectedHW() ? 1 : 0; }
