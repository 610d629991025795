// The program's version texts and the address for reports: the one place
// that names them (the version display prints them, drivers that stamp
// their output with the version read them too).
#pragma once

inline constexpr const char *product_banner_name = "Q U E N L O W";
inline constexpr const char *version_text = "1.0 ";                 // a number with one decimal, then a blank
inline constexpr const char *patchlevel_text = "1.0.0, 14 Mar 25";  // release, day month year
inline constexpr const char *last_modified_text = "Fri Mar 14 12:00:00 GMT 2025 ";
inline constexpr const char *fit_addon_version = "1.0";
inline constexpr const char *fit_addon_date = "14 Mar 25";
inline constexpr const char *report_address = "quenlow-bugs@example.org";
