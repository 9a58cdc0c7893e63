/*
 * Carries out the page's changes to projects by loading a record from the store, altering it in
 * memory and handing it back. A project that has an id goes through gravar_projeto, which replaces
 * its file; a new, copied or imported one goes through gravar_projeto_novo, which picks the id.
 * Creation and run times are taken from the clock here.
 */
#include "projetos/operacoes.h"

#include "arquivo_texto.h"
#include "escrita_atomica.h"
#include "json/utf8.h"
#include "motor/win/erros.h"
#include "motor/win/texto.h"
#include "motor/win/win.h"
#include "projetos/loja.h"
#include "tempo.h"

namespace velkora::projetos {

// inicio follows the leading blanks and fim the end of the last non-blank character, both in
// bytes: " ab " gives 1 and 3, so "ab". fim stays 0 when the name is empty or all blank. Invalid
// UTF-8 counts as non-blank and is kept.
std::string aparado(std::string_view nome) {
    std::size_t inicio = 0;
    std::size_t fim = 0;
    for (std::size_t i = 0; i < nome.size();) {
        const auto c = vjson::decodificar_utf8(nome, i);
        i += c.tamanho;
        const bool branco = !c.invalida && motor::espaco_branco(c.codigo);
        if (branco && fim == 0) inicio = i;
        if (!branco) fim = i;
    }
    if (fim == 0) return {};
    return std::string(nome.substr(inicio, fim - inicio));
}

Resultado<Projeto> salvar_projeto(Projeto projeto) {
    auto nome = aparado(projeto.nome);
    if (nome.empty()) return ErroProjeto{"dê um nome ao projeto"};
    projeto.nome = std::move(nome);
    if (projeto.id.empty()) {
        projeto.criadoMs = ms_unix(filetime_agora());
        if (auto r = gravar_projeto_novo(projeto); !r) return r.erro();
        return projeto;
    }
    // A stored project that cannot be read is written over with the argument.
    if (auto guardado = carregar_projeto(projeto.id)) {
        projeto.ultimaExecucao = guardado->ultimaExecucao;
        projeto.criadoMs = guardado->criadoMs;
    }
    // An invalid id makes the load above fail unreported; gravar_projeto checks the id again and
    // returns that error.
    if (auto r = gravar_projeto(projeto); !r) return r.erro();
    return projeto;
}

Resultado<void> excluir_projeto(std::string_view id) {
    auto caminho = caminho_projeto(id);
    if (!caminho) return caminho.erro();
    if (auto r = motor::apagar(*caminho); !r)
        return ErroProjeto{motor::texto_erro_windows(r.erro())};
    return {};
}

Resultado<Projeto> duplicar_projeto(std::string_view id) {
    auto copia = carregar_projeto(id);
    if (!copia) return copia.erro();
    copia->nome += " (cópia)";
    copia->ultimaExecucao.reset();
    copia->criadoMs = ms_unix(filetime_agora());
    // The copy still carries the original's id until this call replaces it, so gravar_projeto here
    // would overwrite the original.
    if (auto r = gravar_projeto_novo(*copia); !r) return r.erro();
    return copia;
}

Resultado<void> registrar_execucao(std::string_view id, Execucao execucao) {
    auto projeto = carregar_projeto(id);
    if (!projeto) return projeto.erro();
    // Replaces whatever time the caller filled in.
    execucao.quandoMs = ms_unix(filetime_agora());
    projeto->ultimaExecucao = execucao;
    return gravar_projeto(*projeto);
}

Resultado<void> exportar_projeto(std::string_view id, const std::string& caminho) {
    auto projeto = carregar_projeto(id);
    if (!projeto) return projeto.erro();
    // Only the copy in memory loses the run; the stored file is not written.
    projeto->ultimaExecucao.reset();
    if (auto erro = escrever_atomico(caminho, escrever_projeto_json(*projeto), 0666))
        return ErroProjeto{std::move(*erro)};
    return {};
}

Resultado<Projeto> importar_projeto(const std::string& caminho) {
    std::string texto;
    if (auto erro = ler_arquivo_utf8(caminho, texto)) return ErroProjeto{std::move(*erro)};
    auto projeto = ler_projeto_json(texto);
    if (!projeto) return ErroProjeto{"este arquivo não é um projeto do Velkora Copy"};
    projeto->ultimaExecucao.reset();
    projeto->criadoMs = ms_unix(filetime_agora());
    // The id read from the file is replaced, so importing one file twice gives two projects.
    if (auto r = gravar_projeto_novo(*projeto); !r) return r.erro();
    return projeto;
}

}  // namespace velkora::projetos
