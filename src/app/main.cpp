// zorozod-editor: the editor on the machine's settings store.
#include "app/RunEditor.h"
#ifdef _WIN32
#include "settings/RegistrySettingsStore.h"
#else
#include "settings/FileSettingsStore.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    zorozod::RegistrySettingsStore settings;
#else
    zorozod::FileSettingsStore settings;
#endif
    return zorozod::RunEditor(argc, argv, settings);
}
