// Reading the installation settings ("default_settings.ini" beside the
// program, the record in ui/window/window_shell.h) and the start-up choices
// made from them: working folder and default document.
#pragma once

#include <QString>

#include "ui/window/window_shell.h"

// Window options added by the Player group of the installation settings.
enum : int {
    WindowOptionNoOpenFile = 0x10,
    WindowOptionNoCopyFile = 0x80,
    WindowOptionNoInfo = 0x100,
};

// True when the file reads as INI text: every line blank, a comment, a
// "[group]" header or a "key=value" line, and no zero byte. False for a
// file that cannot be read; true for a missing one (it simply holds no key).
bool settingsFileIsIni(const QString& path);

// The two top-level keys of the installation file that start-up resolves
// against folders rather than storing as they are.
struct InstallationPaths {
    QString workingDirectory; // working_directory
    QString defaultFile;      // default_file
};

// Fills the settings from the installation file at iniPath (groups none,
// Creator, Editor, Player, Shortcuts), adds the Player group's window
// options to *windowOptions and hands back the raw working_directory and
// default_file (each output may be null). A missing file gives the
// defaults silently; a file that is not INI gives the defaults and a
// warning naming it. Answers false for that unreadable file and a null
// settings record, else true.
bool readInstallationSettings(const QString& iniPath, AppSettings* settings, int* windowOptions,
    InstallationPaths* paths);

// The fixed working folder named by working_directory: a relative value is
// taken below programFolder. The folder's absolute path when it is an
// existing folder; empty for an empty value, and for a missing folder or a
// file (the latter with a warning naming it).
QString fixedWorkingFolder(const QString& value, const QString& programFolder);

// The default document named by default_file, resolved against baseFolder:
// a name ending neither with ".vkd" nor ".vkdc" first gets the mode's
// suffix (".author.vkdc" creator, ".teacher.vkd" editor, ".student.vkd"
// player, none translator); when that file is missing the raw name with
// ".vkdc" (creator) or ".vkd" (other modes) is tried. The absolute path of
// the first existing file, else empty (also for an empty value).
QString resolveDefaultFile(const QString& value, const QString& baseFolder, int mode);
