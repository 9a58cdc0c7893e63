// A test's own home, configuration and data folders for the desktop entries,
// put back afterwards; and stand-ins for the tray.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/variaveis_teste.h"
#include "integracao/estado.h"
#include "pasta_temporaria.h"

namespace velkora::integracao::teste {

class ItemFalso final : public ItemMenu {
  public:
    explicit ItemFalso(std::string inicial) : texto(std::move(inicial)) {}
    void definir_texto(const std::string& novo) override { texto = novo; }
    std::string texto;
};

class IconeFalso final : public IconeBandeja {
  public:
    void mostrar(bool visivel) override { pedidos.push_back(visivel); }
    bool alcancavel() const override { return !pedidos.empty() && pedidos.back(); }
    std::vector<bool> pedidos;
};

// The tray as the set-up leaves it: three items with their first texts, the icon.
struct BandejaFalsa {
    ItemFalso abrir{"Abrir o Velkora Copy"};
    ItemFalso pausar{"Pausar ou retomar tudo"};
    ItemFalso sair{"Sair"};
    IconeFalso icone;

    void ligar(EstadoIntegracao& estado) {
        estado.itens_menu = {&abrir, &pausar, &sair};
        estado.icone = &icone;
    }
    std::vector<std::string> textos() const { return {abrir.texto, pausar.texto, sair.texto}; }
};

class AmbienteIntegracao : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("HOME", (raiz_ / "casa").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (raiz_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (raiz_ / "dados").c_str(), 1);
    }

    // Every file under the test's folder, relative to it, sorted.
    std::vector<std::string> arquivos() const {
        std::vector<std::string> n;
        for (const auto& e : std::filesystem::recursive_directory_iterator(raiz_.caminho()))
            if (!e.is_directory())
                n.push_back(std::filesystem::relative(e.path(), raiz_.caminho()).string());
        std::sort(n.begin(), n.end());
        return n;
    }

    static void escrever(const std::string& caminho, const std::string& conteudo) {
        std::filesystem::create_directories(std::filesystem::path(caminho).parent_path());
        std::ofstream(caminho, std::ios::binary) << conteudo;
    }
    static std::string ler(const std::string& caminho) {
        std::ifstream entrada(caminho, std::ios::binary);
        std::ostringstream s;
        s << entrada.rdbuf();
        return s.str();
    }
    static unsigned modo(const std::string& caminho) {
        struct stat st {};
        return stat(caminho.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    PastaTemporaria raiz_;
    velkora::teste::VariaveisSalvas variaveis_{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
};

// The values of `chave` in an entry's text, one per line that sets it.
inline std::vector<std::string> valores(const std::string& texto, const std::string& chave) {
    std::vector<std::string> saida;
    std::istringstream s(texto);
    for (std::string l; std::getline(s, l);)
        if (l.starts_with(chave + "=")) saida.push_back(l.substr(chave.size() + 1));
    return saida;
}

}  // namespace velkora::integracao::teste
