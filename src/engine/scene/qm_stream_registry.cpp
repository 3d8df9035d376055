// The class registry, version packing and the last error: the process-wide state of scene files.
//
// Registration. Every engine class registers its create function under its class name.
// Static initialisers in each class header would not do: in a static library the object files
// nobody references are never linked, so such initialisers could silently drop a class that
// only scene files name. Instead QmRegisterEngineClasses (qm_engine_classes.cpp) names
// every engine class's create function explicitly, and the registry runs it once before its
// first use (lookup or game registration). The references in that one function keep every
// class linked, engine registrations always come first, and a later AddCreateFunction of the
// same name still wins as before.

#include <cstdlib>
#include <cstring>

#include "engine/scene/qm_engine_classes.h"
#include "engine/scene/qm_stream.h"

namespace {

QmStreamRegistry::Map& RegistryMap() {
    // Keys are not copied: registrations pass string constants.
    static QmStreamRegistry::Map s_kMap(37, false);
    return s_kMap;
}

void EnsureEngineClassesRegistered() {
    // A plain flag, set before the registrations run, because they come back through
    // AddCreateFunction. Single-threaded like the rest of the engine.
    static bool s_bRegistered = false;
    if (s_bRegistered) return;
    s_bRegistered = true;
    QmRegisterEngineClasses();
}

std::uint32_t g_uiLastErrorCode = 0;

std::string& LastErrorTextSlot() {
    static std::string s_kText;
    return s_kText;
}

std::string& SearchDirectorySlot() {
    static std::string s_kDirectory;
    return s_kDirectory;
}

}  // namespace

const QmStreamRegistry::Map& QmStreamRegistry::Registry() {
    EnsureEngineClassesRegistered();
    return RegistryMap();
}

int QmStream::AddCreateFunction(const char* pcClassName, CreateFunction pfnCreate) {
    EnsureEngineClassesRegistered();
    if (pcClassName && pfnCreate) RegistryMap().Insert(pcClassName, pfnCreate);
    return 0;
}

QmStream::CreateFunction QmStream::FindCreateFunction(const char* pcClassName) {
    EnsureEngineClassesRegistered();
    CreateFunction pfnCreate = nullptr;
    if (pcClassName) RegistryMap().Find(pcClassName, pfnCreate);
    return pfnCreate;
}

std::uint32_t QmStream::RegisteredClassCount() {
    EnsureEngineClassesRegistered();
    return RegistryMap().Count();
}

std::uint32_t QmStream::PackVersion(const char* pcVersion) {
    char acCopy[16] = {};
    if (pcVersion) std::strncpy(acCopy, pcVersion, 15);
    std::uint32_t auiField[4] = {0, 0, 0, 0};
    const char* pc = acCopy;
    for (int i = 0; i < 4 && *pc; ++i) {
        auiField[i] = static_cast<std::uint32_t>(std::strtoul(pc, nullptr, 10));
        const char* pcDot = std::strchr(pc, '.');
        if (!pcDot) break;
        pc = pcDot + 1;
    }
    return (auiField[0] << 24) | (auiField[1] << 16) | (auiField[2] << 8) | auiField[3];
}

void QmStream::SetSearchDirectory(const char* pcDirectory) {
    SearchDirectorySlot() = pcDirectory ? pcDirectory : "";
}

const std::string& QmStream::SearchDirectory() { return SearchDirectorySlot(); }

std::uint32_t QmStream::LastErrorCode() { return g_uiLastErrorCode; }

const std::string& QmStream::LastErrorText() { return LastErrorTextSlot(); }

void QmStream::ClearLastError() {
    g_uiLastErrorCode = ERROR_NONE;
    LastErrorTextSlot().clear();
}

void QmStream::SetLastError(std::uint32_t uiCode, std::string kText) {
    g_uiLastErrorCode = uiCode;
    LastErrorTextSlot() = std::move(kText);
}
