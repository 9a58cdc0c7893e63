/*
 * Hands the command line to executar_app; main then returns 0.
 */
#include "shell/executar_app.h"

int main(int argc, char** argv) {
    velkora::executar_app(argc, argv);
}
