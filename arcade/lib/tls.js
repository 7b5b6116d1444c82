'use strict';
// The arcade's own CA and loopback server certificate, made once with the
// openssl CLI and kept in the data folder. Arguments are fixed arrays: no
// outside text ever reaches the command line.
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const crypto = require('node:crypto');

function openssl(args, cwd) {
  execFileSync('openssl', args, { cwd, stdio: ['ignore', 'ignore', 'pipe'] });
}

function certCoversLoopback(certPem) {
  try {
    const cert = new crypto.X509Certificate(certPem);
    const san = cert.subjectAltName || '';
    return san.includes('IP Address:127.0.0.1') && san.includes('DNS:localhost') &&
      new Date(cert.validTo).getTime() > Date.now() + 24 * 3600 * 1000;
  } catch {
    return false;
  }
}

function ensureCertificates(dataDir) {
  const dir = path.join(dataDir, 'tls');
  fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  const files = {
    caCert: path.join(dir, 'ca.pem'),
    caKey: path.join(dir, 'ca.key'),
    cert: path.join(dir, 'server.pem'),
    key: path.join(dir, 'server.key'),
  };
  const haveAll = Object.values(files).every((f) => fs.existsSync(f));
  if (!haveAll || !certCoversLoopback(fs.readFileSync(files.cert))) {
    makeCertificates(dir, files);
  }
  return {
    caFile: files.caCert,
    ca: fs.readFileSync(files.caCert),
    cert: fs.readFileSync(files.cert),
    key: fs.readFileSync(files.key),
  };
}

function makeCertificates(dir, files) {
  const ext = path.join(dir, 'server.ext');
  const csr = path.join(dir, 'server.csr');
  fs.writeFileSync(ext, [
    'basicConstraints=critical,CA:FALSE',
    'keyUsage=critical,digitalSignature,keyEncipherment',
    'extendedKeyUsage=serverAuth',
    'subjectAltName=IP:127.0.0.1,DNS:localhost',
    '',
  ].join('\n'));
  openssl(['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-sha256', '-days', '3650',
    '-keyout', files.caKey, '-out', files.caCert,
    '-subj', '/O=Catchova Arcade/CN=Catchova Arcade Local CA',
    '-addext', 'basicConstraints=critical,CA:TRUE',
    '-addext', 'keyUsage=critical,keyCertSign,cRLSign'], dir);
  openssl(['req', '-newkey', 'rsa:2048', '-nodes', '-sha256',
    '-keyout', files.key, '-out', csr, '-subj', '/O=Catchova Arcade/CN=127.0.0.1'], dir);
  openssl(['x509', '-req', '-sha256', '-days', '825', '-in', csr,
    '-CA', files.caCert, '-CAkey', files.caKey,
    '-set_serial', '0x' + crypto.randomBytes(8).toString('hex'),
    '-extfile', ext, '-out', files.cert], dir);
  fs.chmodSync(files.caKey, 0o600);
  fs.chmodSync(files.key, 0o600);
  fs.rmSync(csr, { force: true });
  fs.rmSync(ext, { force: true });
}

module.exports = { ensureCertificates };
