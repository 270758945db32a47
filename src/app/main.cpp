// zorozod-editor: the editor on the machine's settings store.
#include "app/RunEditor.h"
#include "settings/SettingsStore.h"

int main(int argc, char** argv) {
    const auto settings = zorozod::MachineSettingsStore();
    return zorozod::RunEditor(argc, argv, *settings);
}
