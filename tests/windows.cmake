# The Windows build's tests: the engine's suites (each skips, with its reason,
# what Wine does not emulate) and the tests of the Win32 layer. They run under
# Wine through the toolchain's emulator; ctest lists each case.
set(TESTES_MOTOR_WINDOWS
  blocos buffer_alinhado canal contagem controle copiar enumerar executar gravacao injecao
  mesmo_destino metadados movimento padroes temporarios trabalhador velkora_motor verificacao verificador)
set(TESTES_FONTES)
foreach(nome ${TESTES_MOTOR_WINDOWS})
  list(APPEND TESTES_FONTES ${CMAKE_CURRENT_SOURCE_DIR}/motor/${nome}_test.cpp)
endforeach()
# The application core's suites that run on Windows, drives coming from a
# test's mount table there too (definir_raizes_sistema). The others are those
# of the Linux stand-ins (integracao, the updater).
set(TESTES_APP_WINDOWS
  agendador ambiente aplicacao conflitos contar_origens copias diario energia escrita_atomica
  fila json_escrita json_leitura json_registro json_utf8 limpeza_temporarios monitor pasta_dados
  pedido projetos_comandos projetos_loja projetos_operacoes projetos_pendente projetos_registro
  relatorio relatorio_csv saida tarefas unidades_comandos unidades_lista
  velocidades_armazenamento velocidades_medicao)
foreach(nome ${TESTES_APP_WINDOWS})
  list(APPEND TESTES_FONTES ${CMAKE_CURRENT_SOURCE_DIR}/app/${nome}_test.cpp)
endforeach()
file(GLOB TESTES_WIN32 CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/motor/win32/*.cpp)

add_executable(velkora_testes ${TESTES_FONTES} ${TESTES_WIN32})
target_include_directories(velkora_testes PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/motor)
target_link_libraries(velkora_testes PRIVATE velkora_app_teste nlohmann_json::nlohmann_json
  GTest::gtest GTest::gmock GTest::gtest_main)
target_compile_definitions(velkora_testes PRIVATE UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN
  _WIN32_WINNT=0x0A00)
target_compile_definitions(velkora_testes PRIVATE
  VELKORA_DADOS_TESTE="${CMAKE_CURRENT_SOURCE_DIR}/dados")
# The process tests of the engine driver run the built program.
add_dependencies(velkora_testes velkora-motor)
target_compile_definitions(velkora_testes PRIVATE VELKORA_MOTOR="$<TARGET_FILE:velkora-motor>")
target_compile_options(velkora_testes PRIVATE -include
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/posix_teste.h)
velkora_avisos(velkora_testes)
gtest_discover_tests(velkora_testes DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
  PROPERTIES TIMEOUT 300)
