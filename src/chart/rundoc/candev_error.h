#pragma once
// CANDEV_Error, the error of the CAN device layer: the template compiler's codes 0-25 with the
// cursor position, and errors reported by devices (codes above 0x10000) described from the
// texts of "can\CAN.err" in the library folder, loaded once per process.

#include <cstdint>
#include <string>

class CANDEV_Error {
public:
    CANDEV_Error(int code, int position, const char* text1, const char* text2 = nullptr);
    CANDEV_Error(int code, int position, int number, const char* text2 = nullptr);

    void Description(std::string& out) const;
    std::string Description() const {
        std::string out;
        Description(out);
        return out;
    }

    // Loads the device error texts unless the table holds an entry already.
    static void LoadTexts();
    // Reads one error-text file into the table (the loader's parser; fuzzed).
    static void ParseTexts(const std::string& fileText);
    static void ClearTexts();
    // The text of a device error number; null when none.
    static const std::string* Text(std::uint16_t number);

    std::int32_t m_Code = 0;
    std::int32_t m_Position = 0;
    std::string m_sText1;
    std::string m_sText2;
};
