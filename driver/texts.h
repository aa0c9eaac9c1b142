#pragma once
// Texts shared by several screens.

namespace vorkel::texts {

inline constexpr const char* kVersion = "7.2";
inline constexpr const char* kTitleLine1 = " * Brindlecart * ";
inline constexpr const char* kTitleLine2 = " *     for     * ";
inline constexpr const char* kTitleLine3 = " Personal Ancestral File (tm) ";
inline constexpr const char* kTitleLine4 = "  Version 7.2 (December 1995) ";

// The notice about the outside database product's trademark on the background screen.
inline constexpr const char* kTrademark1 = "Personal Ancestral File (tm) is a trademark of its owner.";
inline constexpr const char* kTrademark2 = "Brindlecart is an independent project.";
inline constexpr const char* kTrademark3 = "For more about Brindlecart, read its README file.";

}  // namespace vorkel::texts
