# The release server of the updater's tests: HTTPS on 127.0.0.1 with the folder's
# certificate, answering each path as rotas.json in that folder says, read afresh for
# every request; every request is logged to pedidos.log. Prints its port once listening.
#
#   python3 servidor_atualizacao.py <folder>
import http.server, json, os, ssl, sys
raiz = sys.argv[1]
class Pedido(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(raiz, 'pedidos.log'), 'a') as log:
            log.write(self.path + '\t' + self.headers.get('accept-language', '') + '\n')
        rota = json.load(open(os.path.join(raiz, 'rotas.json'))).get(self.path)
        if rota is None:
            rota = {'status': 404, 'arquivo': '', 'local': ''}
        corpo = open(os.path.join(raiz, rota['arquivo']), 'rb').read() if rota['arquivo'] else b''
        self.send_response(rota['status'])
        if rota['local']:
            self.send_header('Location', rota['local'])
        if rota['status'] != 204:
            self.send_header('Content-Length', str(len(corpo)))
        self.end_headers()
        self.wfile.write(corpo)
    def log_message(self, *args):
        pass
servidor = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Pedido)
contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
contexto.load_cert_chain(os.path.join(raiz, 'servidor.pem'), os.path.join(raiz, 'servidor.key'))
servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
print(servidor.server_address[1], flush=True)
servidor.serve_forever()
