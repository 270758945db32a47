#include "platform/Console.h"

namespace zorozod {

void UseCallersConsole() {}

}  // namespace zorozod
