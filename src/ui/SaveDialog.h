#pragma once

#include <QString>

// Which button saved the settings form: only the save button shows the save-success dialog;
// a save triggered by a web download shows nothing.
enum class SaveDialog { saveButton, webDownloadButton };

inline QString toText(SaveDialog value) {
    return value == SaveDialog::saveButton ? QStringLiteral("SaveDialog.saveButton")
                                           : QStringLiteral("SaveDialog.webDownloadButton");
}
// Whether a save through this button confirms itself with the save-success dialog.
inline bool showsSaveSuccess(SaveDialog value) { return value == SaveDialog::saveButton; }
