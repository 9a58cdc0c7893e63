// The floor for copies of many small files: 16 threads creating and writing
// files of 4 KiB, nothing read, nothing verified.
//
//   piso FOLDER FOLDERS FILES_PER_FOLDER
//
// Makes FOLDER/pNNN/fNNNN; folder i goes to thread i % 16.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Stores the arguments and one filled block in statics, starts the threads and joins them. The
// threads only read those statics, which are set before the first one starts, so no lock is
// needed. A failure in any thread ends the whole process with code 1.
enum { THREADS = 16, TAMANHO = 4096 };

static const char* raiz;
static long pastas, por_pasta;
static char dados[TAMANHO];

static void* trabalhar(void* arg) {
    const long primeira = (long)arg;
    char caminho[4096];
    // Stepping by THREADS keeps folders apart: of 40, thread 3 makes 3, 19 and 35. With fewer than
    // 16 folders the higher threads do nothing.
    for (long p = primeira; p < pastas; p += THREADS) {
        snprintf(caminho, sizeof caminho, "%s/p%03ld", raiz, p);
        if (mkdir(caminho, 0777) != 0 && errno != EEXIST) {
            perror(caminho);
            exit(1);
        }
        for (long f = 0; f < por_pasta; ++f) {
            snprintf(caminho, sizeof caminho, "%s/p%03ld/f%04ld", raiz, p, f);
            // An existing folder is accepted above, but O_EXCL refuses an existing file, so a
            // second run over the same files stops here.
            const int fd = open(caminho, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 || write(fd, dados, TAMANHO) != TAMANHO || close(fd) != 0) {
                perror(caminho);
                exit(1);
            }
        }
    }
    return NULL;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s FOLDER FOLDERS FILES_PER_FOLDER\n", argv[0]);
        return 2;
    }
    raiz = argv[1];
    pastas = atol(argv[2]);
    por_pasta = atol(argv[3]);
    memset(dados, 0x5a, sizeof dados);
    pthread_t threads[THREADS];
    for (long i = 0; i < THREADS; ++i) {
        // The index travels as the pointer value itself, so no thread reads the changing loop
        // variable.
        if (pthread_create(&threads[i], NULL, trabalhar, (void*)i) != 0) {
            fprintf(stderr, "cannot start a thread\n");
            return 1;
        }
    }
    for (int i = 0; i < THREADS; ++i)
        pthread_join(threads[i], NULL);
    return 0;
}
