// Whether a drive speed test is running: one at a time.
#pragma once

#include <atomic>

namespace velkora {

struct Testes {
    std::atomic<bool> rodando{false};
};

}  // namespace velkora
