#pragma once
// CANDEV_ParTable: one compiled CAN device template ("CAN\<name>.canparm" in the library
// folder): the device type, its parameters with their word layout and coding, the typical
// configurations, and the operations on a bound list of value texts: value access by name,
// assignment texts, option and unit lists, the parameter words and their exchange with a device
// over the calibration link, and the entry check of the parameter pages.
//
// Values: a table is shared by every channel and dialog of its device file, so it owns no
// values. Each user binds its own list for one operation with a CANDEV_ValueBinding; an
// operation on values with no list bound raises CANDEV_Error 8 instead of reading a list that
// belongs to someone else or is gone.
//
// Compile and value errors throw CANDEV_Error (candev_error.h); link errors CCAN_CCP_Error.

#include "chart/rundoc/candev_error.h"
#include "chart/rundoc/ccan_ccp.h"
#include "chart/rundoc/key_dynamic_array.h"

#include <cfloat>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Coding types (PARCODE).
enum : std::uint8_t {
    kCanFourChars = 1, kCanByte, kCanWord, kCanSword, kCanDword, kCanBit, kCanCommand, kCanFloat,
    kCanScaleXmin, kCanScaleXmax, kCanScaleYmin, kCanScaleYmax, kCanScaleMin, kCanScaleMax, kCanScaleHwa,
    kCanScaleHwb, kCanString, kCanLimitLow, kCanLimitHigh, kCanLimitExp, kCanExLimitLow, kCanExLimitHigh,
    kCanExLimitExp, kCanSwordExp
};

struct tCanParam {
    std::uint16_t devpid = 0xFFFF;
    std::uint8_t offset = 0;
    std::uint8_t coding = 0;
    std::uint16_t flags = 0;  // 1 IGNORE_UNKNOWN, 2 read only, 4 write only
    std::string fullName;
    std::string unit;
    std::string help;
    std::string defaultValue;
    std::string selection;
    double scaleA = 1.0;
    double scaleB = 0.0;
    double maximum = DBL_MAX;
    double minimum = -DBL_MAX;
};

struct tCanTemplate {
    std::string name;
    std::int32_t id = 0;
    std::vector<std::pair<std::string, std::string>> values;
};

class CANDEV_ParTable {
public:
    static constexpr std::uint16_t kNoWord = 0xFFFF;
    static constexpr std::uint16_t kDisconnectDelay = 0xFFFE;

    // ---- compiling ----
    void Template_Compile(const char* text);
    void Table_Clear();
    int Device_Type() const { return m_DeviceType; }
    const std::string& File_Help() const { return m_sFileHelp; }

    // ---- parameters ----
    int Param_Count() const { return m_Params.GetSize(); }
    int Param_Index(const char* name) const;
    const std::string& Param_Name(int index) const { return m_Params[index].key; }
    const tCanParam& Param(int index) const { return m_Params[index].value; }
    static int Coding_BitWidth(int coding);
    int Param_BitWidth(int index) const { return Coding_BitWidth(Param(index).coding); }
    const std::vector<std::string>& Order() const { return m_Order; }
    const std::vector<tCanTemplate>& Templates() const { return m_Templates; }
    int Template_Id(int n) const;

    // ---- option and unit lists ----
    std::string Options_List(int index) const;
    std::string Option_Text(int index, int n) const;
    std::string Option_Value(int index, int n) const;
    int Option_Count(int index) const;
    std::string Unit_Item(int index, int n) const;
    void CanId_Reset();
    void CanId_Add(const char* name, int id);

    // ---- values (bound list) ----
    std::vector<std::string>* Values() const { return m_pValues; }
    void Values_Default();
    const std::string& Value_Text(int index) const;
    double Value_Number(int index) const;
    void Value_SetNumber(int index, double value);
    void Value_SetTextAt(int index, const std::string& text);
    int Value_GetInt(const char* name, int defaultValue) const;
    double Value_GetReal(const char* name, double defaultValue) const;
    std::string Value_GetText(const char* name, const char* defaultValue) const;
    void Value_SetInt(const char* name, int value);
    void Value_SetReal(const char* name, double value);
    void Value_SetText(const char* name, const std::string& text);
    void Values_Parse(const char* text);
    void Values_Format(std::string& out) const;
    void Template_Apply(int n, int onlyWordless);
    int Template_Apply_Id(int id, int onlyWordless);
    // Reads a value text as a number: "x"/"X" then hexadecimal, else a decimal real.
    static double Text_Number(const std::string& text);

    // ---- alias file and CAN identifier table (process-wide, "can\ALIAS.txt" and
    //      "can\CanID.canset" in the library folder; a missing file is tried again next time) ----
    static void Alias_Load();
    static void Alias_Parse(const std::string& fileText);
    static const std::string* Alias_Find(const std::string& name);
    static void Alias_Add(const std::string& name, const std::string& alias);
    static void Alias_Clear();
    static void CanIdTable_Load();
    static void CanIdTable_Parse(const std::string& fileText);
    static void CanIdTable_Clear();
    static int CanIdTable_Column(const std::string& name);
    static const std::vector<std::string>& CanIdTable_Columns();
    static const std::vector<std::vector<std::string>>& CanIdTable_Rows();
    static void CanIdTable_ApplyRow(CANDEV_ParTable& table, int row);
    static int CanIdTable_Match(CANDEV_ParTable& table, const std::string& column);

    // ---- parameter words ----
    int Param_Group_Find(int index, int type, int low, int high, int required) const;
    void Scale_Encode(int index, std::int8_t& exponent, std::int16_t& offset, std::int32_t& gain) const;
    void Scale_Decode(int index, std::int8_t exponent, std::int16_t offset, std::int32_t gain);
    void Limit_Encode(int index, std::int16_t& low, std::int16_t& high, std::int8_t& exponent) const;
    void Limit_Decode(int index, std::int16_t low, std::int16_t high, std::int8_t exponent);
    void ExLimit_Encode(int index, std::int16_t& low, std::int16_t& high) const;
    void ExLimit_Decode(int index, std::int16_t low, std::int16_t high, std::int8_t exponent);
    static std::uint32_t SwordExp_Encode(double x);
    static double SwordExp_Decode(std::uint32_t field);
    void Word_Encode(const char* name, std::uint32_t& word, int& flags) const;
    void Word_Decode(const char* name, std::uint32_t word, int& flags);
    int Group_Collect(int group, int part, int all);
    void Word_Send(int index);
    void Word_Read(int index);
    void Send_All();
    void Read_All();
    CCAN_CCP_Serial& Link() { return m_Link; }
    // The send and read buttons' flows: the whole table to or from the device on the port,
    // with their progress in a message log.
    void Device_Send(const std::string& port, unsigned baud);
    void Device_Read(const std::string& port, unsigned baud);

    // ---- page support without controls ----
    static const char* Entry_Message(int result);
    int Entry_Check(int index, const char* text) const;
    // The parameters a page lists, in file order: no COMMAND parameters, and names beginning
    // with "_" only when hidden ones are shown.
    std::vector<int> Page_Rows(int showHidden) const;

private:
    friend class CANDEV_ValueBinding;
    struct Lexer;
    [[noreturn]] static void failAt(const Lexer& lx, int code, const std::string& a = std::string());
    static std::string readUnit(Lexer& lx);
    static std::string readSelection(Lexer& lx);
    static int readCoding(Lexer& lx);
    static void readParamTag(Lexer& lx, const std::string& tag, tCanParam& p);

    void addParam(const std::string& name, tCanParam param, int position);
    bool composeWord(int index, std::uint16_t& devpid, std::uint32_t& word, int& flags);
    // Composes a parameter's word, logs its bytes and hands them to transfer, unless there is no
    // word or its flags forbid the direction (2: no send, 4: no read). A device that does not know
    // the word (CCP error 0x62) is passed over where the word allows it (flag 1). True when the
    // transfer ran to its end.
    template <typename Transfer>
    bool transferWord(int index, int forbidden, const char* end, std::uint16_t& devpid, Transfer transfer);
    void transferEachWord(void (CANDEV_ParTable::*transfer)(int));
    std::vector<std::string>& values() const;
    int lookup(const char* name) const;  // with the "_" retry
    int bitIndexOf(int paramIndex) const;
    void wordLine(std::uint16_t devpid, const std::uint8_t bytes[4], const char* end) const;

    int m_DeviceType = 0;
    CKeyDynamicArray<std::string, tCanParam> m_Params;
    CKeyDynamicArray<std::uint32_t, std::string> m_BitIndex;
    std::vector<std::string> m_Order;
    std::vector<tCanTemplate> m_Templates;
    std::string m_sFileHelp;
    std::vector<std::string>* m_pValues = nullptr;
    std::string m_sCanIdList;
    std::string m_sCanIdListDisable = "\\x0\\=Disabled= x0,";
    CCAN_CCP_Serial m_Link;
    int m_GroupId = 0;
    int m_GroupParts = 0;
    std::int8_t m_DecExponent = 0;
    std::int16_t m_DecOffset = 0;
    std::int16_t m_DecLow = 0;
    std::int16_t m_DecHigh = 0;
    std::int32_t m_DecGain = 0;
};

// Binds a value list to a table for one operation; the previous binding comes back at the end.
class CANDEV_ValueBinding {
public:
    CANDEV_ValueBinding(CANDEV_ParTable& table, std::vector<std::string>& values)
        : m_Table(table), m_pPrevious(table.m_pValues) {
        values.resize(static_cast<std::size_t>(table.Param_Count()));
        table.m_pValues = &values;
    }
    ~CANDEV_ValueBinding() { m_Table.m_pValues = m_pPrevious; }
    CANDEV_ValueBinding(const CANDEV_ValueBinding&) = delete;
    CANDEV_ValueBinding& operator=(const CANDEV_ValueBinding&) = delete;

private:
    CANDEV_ParTable& m_Table;
    std::vector<std::string>* m_pPrevious;
};
