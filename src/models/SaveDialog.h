#pragma once

// The buttons of the settings screen's save choice.
enum class SaveDialog { saveButton, webDownloadButton };
