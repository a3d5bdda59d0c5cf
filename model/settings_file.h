#pragma once
// The settings file: a copy of the operator's layout of the device (48 record bytes and the
// four UMD texts) that can be written now and sent to the same or another device later.
#include <filesystem>
#include <string>

#include "model/ini_file.h"
#include "model/session_state.h"

namespace kx {

struct ConfigChecks; // model/config_json.h

// In the current working directory, not beside the program.
inline constexpr char kSettingsFileName[] = "userSettings_kx7214.ini";

struct SettingsSaveResult {
    bool written = false;
    std::string reason; // why the file was not written; empty when it was
};

// Writes the 52 keys into the file, keeping everything else the file holds, in one write.
SettingsSaveResult SaveSettingsFile(const SessionState& state,
                                    const std::filesystem::path& path = kSettingsFileName);

// Reads the 52 keys into the record and the UMD texts; a key the file lacks reads as 0 or as an
// empty text. Returns false, and changes nothing, when the file cannot be read at all (missing,
// unreadable, a directory); `reason` then says why.
bool LoadSettingsFile(SessionState& state, const std::filesystem::path& path = kSettingsFileName,
                      std::string* reason = nullptr);

// The same two steps on a document in memory.
void StoreSettings(const SessionState& state, IniDocument& doc);
void ReadSettings(const IniDocument& doc, SessionState& state);
// A stricter reading, for a file that a program sends: only the keys the document holds are stored,
// the others keep their values. A number must be a whole decimal number (blanks around it
// allowed) that `checks.value` accepts for the key's field (its name in a JSON configuration);
// a UMD text one that `checks.text` accepts as "umd_text", and it is not cut. A refused value
// fails the whole document with `error` naming it, e.g.
// `[Page_Scale] Output_Layouts: must be 0 to 15, not "300"`, and then nothing is stored.
bool ReadSettingsChecked(const IniDocument& doc, const ConfigChecks& checks, SessionState& state,
                         std::string& error);
// How many of the 52 keys the document holds: none means it is no settings file at all.
int CountSettingsKeys(const IniDocument& doc);

} // namespace kx
