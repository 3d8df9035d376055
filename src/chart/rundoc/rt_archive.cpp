// The run document's archive (schema 3 when storing; 1 to 3 when loading).
#include "chart/rundoc/rt.h"

#include "platform/mfc/mfc_archive.h"

namespace {

// The smallest channel record: flags, five empty strings, priority, start value.
constexpr std::uint64_t kMinRecordBytes = 4 + 5 + 4 + 8;

} // namespace

// One channel record: eight fields with no tags or lengths around them, so the reading half must
// take them in exactly the order the storing half writes them. The channel's recorded data is not
// part of it; Serialize handles that in a later pass.
void CRt::SerializeElement(CMfcArchive& ar, int index) {
    if (ar.IsStoring()) {
        CRtIo* c = Channel(index);
        ar.writeU32(c->Flags());
        ar.writeString(c->Channel_Type());
        ar.writeString(c->Channel_Name());
        ar.writeString(c->Channel_Definition());
        ar.writeString(c->Channel_Arguments());
        ar.writeString(c->Channel_Timer());
        ar.writeI32(c->Channel_Priority());
        ar.writeF64(c->Channel_StartVal());
        return;
    }
    // Each field goes into a local first because C++ leaves the evaluation order of call arguments
    // open; reads placed inside the Define call could take the fields out of order.
    std::uint32_t flags = ar.readU32();
    std::string type = ar.readString();
    std::string name = ar.readString();
    std::string definition = ar.readString();
    std::string arguments = ar.readString();
    std::string timer = ar.readString();
    int priority = ar.readI32();
    double startVal = ar.readF64();
    // Of the stored flags only kBuffered is handed on; the other bits are read but not used here.
    Define(index, type.c_str(), name.c_str(), definition.c_str(), arguments.c_str(), timer.c_str(), priority,
           (flags & CRtIo::kBuffered) ? 1 : 0, startVal);
}

void CRt::Serialize(CMfcArchive& ar) {
    if (ar.IsStoring()) {
        // Checked before the first write, so a refused store adds nothing to the archive.
        if (!m_bValid) {
            throw CRtIoError(33, nullptr, std::string());
        }
        ar.writeU32(static_cast<std::uint32_t>(Total_Channels()));
        for (int i = 0; i < Total_Channels(); ++i) {
            SerializeElement(ar, i);
        }
        // The order of this list is the file order; the loading branch repeats it and the two must
        // change together.
        for (const std::string* text :
             {&m_sStartExpression, &m_sStopExpression, &m_sStartScript, &m_sStopScript, &m_sHeader, &m_sFooter}) {
            ar.writeString(*text);
        }
        ar.writeF64(m_TimeBase);
        ar.writeF64(m_BufferLength);
        ar.writeF64(m_TimeLimit);
        ar.writeF64(m_UpdateTime);
        ar.writeI32(m_Kept1);
        ar.writeI32(m_Kept2);
        ar.writeString(m_sKept1);
        ar.writeF64(m_KeptMin1);
        ar.writeF64(m_KeptMax1);
        ar.writeString(m_sKept2);
        ar.writeF64(m_KeptMin2);
        ar.writeF64(m_KeptMax2);
        for (int i = 0; i < Total_Channels(); ++i) {
            Channel(i)->Serialize(ar);
        }
        return;
    }

    // The old channels go before the schema is checked, so a load refused with 64 still leaves the
    // document without them.
    RemoveAll();
    // A negative schema means the archive names none; the current layout is then assumed.
    int schema = ar.GetObjectSchema() < 0 ? kSchema : ar.GetObjectSchema();
    if (schema > kSchema) {
        throw CRtIoError(64, nullptr, std::string());
    }
    std::uint32_t count = ar.readU32();
    // A count the input cannot hold is a corrupted file, not a request for memory.
    if (count > ar.bytesLeft() / kMinRecordBytes) {
        // With a minimum of 21 bytes per record, 210 bytes left admit a count of 10, while 11
        // throws here before the resize.
        throw CRtIoError(2, nullptr, "Channel Count");
    }
    // Makes null slots, so that each record can be defined at its own index.
    m_Channels.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        SerializeElement(ar, static_cast<int>(i));
    }
    for (std::string* text :
         {&m_sStartExpression, &m_sStopExpression, &m_sStartScript, &m_sStopScript, &m_sHeader, &m_sFooter}) {
        *text = ar.readString();
    }
    // For schemas 1 and 2 nothing may be read here, or every later field would be taken eight
    // bytes too far on.
    m_TimeBase = schema == kSchema ? ar.readF64() : 0.0;
    m_BufferLength = ar.readF64();
    m_TimeLimit = ar.readF64();
    m_UpdateTime = ar.readF64();
    m_Kept1 = ar.readI32();
    m_Kept2 = ar.readI32();
    m_sKept1 = ar.readString();
    m_KeptMin1 = ar.readF64();
    m_KeptMax1 = ar.readF64();
    m_sKept2 = ar.readString();
    m_KeptMin2 = ar.readF64();
    m_KeptMax2 = ar.readF64();
    // A channel that does not compile must not cost the recorded data of the others: the data
    // blocks are read whatever the passes say, and the first error is passed on afterwards.
    bool failed = false;
    CRtIoError compileError;
    try {
        Op_CompileAll_AB();
    } catch (const CRtIoError& error) {
        failed = true;
        compileError = error;
    }
    for (int i = 0; i < Total_Channels(); ++i) {
        Channel(i)->Serialize(ar);
    }
    // Runs after the data blocks are in, and also when the first pass failed.
    Op_CompileAll_C();
    if (failed) {
        // By now the channels, settings and data are loaded, so a caller that catches this still
        // holds them.
        throw compileError;
    }
}
