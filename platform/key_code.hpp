// key_code.hpp -- what one poll of the keyboard gives: nothing, one character,
// or NUL followed by the scan code of a key without a character.
#pragma once

#include <cstdint>
#include <string_view>

namespace pl {

// Scan codes of the keys without a character, as the PC keyboard reports them.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1-F10 are 59-68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
inline constexpr std::uint8_t kF11 = 133;
inline constexpr std::uint8_t kF12 = 134;
}  // namespace scan

// Characters the lesson waits for.
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kSpace = 32;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;

// A KeyCode is a short text of 0, 1 or 2 bytes, as the program compares it.
class KeyCode {
public:
    constexpr KeyCode() = default;
    static constexpr KeyCode character(std::uint8_t c) { return KeyCode(1, c, 0); }
    static constexpr KeyCode extended(std::uint8_t scanCode) { return KeyCode(2, 0, scanCode); }

    constexpr bool isEmpty() const { return m_length == 0; }
    constexpr bool isCharacter() const { return m_length == 1; }
    constexpr bool isExtended() const { return m_length == 2; }
    constexpr bool isCharacter(std::uint8_t c) const { return m_length == 1 && m_bytes[0] == c; }
    constexpr bool isExtended(std::uint8_t scanCode) const { return m_length == 2 && m_bytes[1] == scanCode; }
    // The character of a one-character code, the scan code of an extended one, 0 when empty.
    constexpr std::uint8_t code() const { return m_length == 2 ? m_bytes[1] : m_bytes[0]; }
    constexpr int length() const { return m_length; }
    std::string_view text() const { return {reinterpret_cast<char const*>(m_bytes), m_length}; }

    constexpr bool operator==(KeyCode const&) const = default;

private:
    constexpr KeyCode(std::uint8_t length, std::uint8_t first, std::uint8_t second)
        : m_length(length), m_bytes{first, second} {}
    std::uint8_t m_length = 0;
    std::uint8_t m_bytes[2] = {0, 0};
};

}  // namespace pl
