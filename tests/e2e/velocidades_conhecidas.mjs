// Stores a speed for every drive the program lists, in the data folder under <raiz>/appdata,
// so that a window started there afterwards runs no automatic speed test on a real disk.
//
//   node velocidades_conhecidas.mjs <velkora-copy> <raiz>
import { iniciarPrograma } from './programa.mjs';

const [programa, raiz] = process.argv.slice(2);
const app = await iniciarPrograma(programa, raiz);
await app.parar();
