// The system's own message for an errno, as the program passes it through.
#pragma once

#include <string>

// "<strerror(e)> (os error <e>)".
std::string texto_erro_sistema(int e);
