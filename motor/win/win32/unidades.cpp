// Space, identity and the temporary folder of a volume, from the Win32 calls.
#include "motor/win/unidades.h"

#include <windows.h>

#include <array>
#include <cstdio>

#include "motor/win/win32/falhas.h"
#include "motor/win/win32/utf16.h"

namespace motor {

// Only the space query can make this fail. The serial number is an extra: without it, e.id keeps
// its initial value.
Resposta<EspacoVolume> espaco_volume(const Caminho& caminho) {
    ULARGE_INTEGER livre{};
    ULARGE_INTEGER total{};
    const std::wstring largo = win32::para_utf16(caminho);
    // The first figure is what the caller may use, which under disk quotas can be less than the
    // volume's free space.
    if (!::GetDiskFreeSpaceExW(largo.c_str(), &livre, &total, nullptr)) return win32::ultimo_erro();
    EspacoVolume e;
    e.total = total.QuadPart;
    e.livre = livre.QuadPart;
    DWORD numero = 0;
    std::array<wchar_t, MAX_PATH + 1> raiz{};
    if (::GetVolumePathNameW(largo.c_str(), raiz.data(), static_cast<DWORD>(raiz.size())) &&
        ::GetVolumeInformationW(raiz.data(), nullptr, 0, &numero, nullptr, nullptr, nullptr, 0)) {
        e.id = numero;
    }
    return e;
}

// The argument goes straight to GetVolumeInformationW, which wants a root with its final
// backslash. On failure the identity is an empty one.
IdentidadeVolume identidade_volume(const Caminho& dispositivo) {
    std::array<wchar_t, MAX_PATH + 1> rotulo{};
    std::array<wchar_t, MAX_PATH + 1> sistema{};
    DWORD numero = 0;
    if (!::GetVolumeInformationW(win32::para_utf16(dispositivo).c_str(), rotulo.data(),
                                 static_cast<DWORD>(rotulo.size()), &numero, nullptr, nullptr,
                                 sistema.data(), static_cast<DWORD>(sistema.size()))) {
        return {};
    }
    // The serial as Windows shows it: two groups of four hexadecimal digits.
    char serie[10];
    // 0x1A2B3C4D gives 1A2B-3C4D: nine characters and the terminator fill serie exactly.
    std::snprintf(serie, sizeof serie, "%04lX-%04lX", static_cast<unsigned long>(numero >> 16),
                  static_cast<unsigned long>(numero & 0xFFFF));
    return {win32::de_utf16(rotulo.data()), serie, win32::utf8_exibicao(sistema.data())};
}

Caminho pasta_temporaria() {
    // GetTempPathW can return up to MAX_PATH + 1 characters, and the terminator takes one more.
    std::array<wchar_t, MAX_PATH + 2> pasta{};
    const DWORD n = ::GetTempPathW(static_cast<DWORD>(pasta.size()), pasta.data());
    std::wstring texto(pasta.data(), n);
    while (texto.size() > 3 && texto.back() == L'\\')
        texto.pop_back();
    return win32::de_utf16(texto);
}

}  // namespace motor
