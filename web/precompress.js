// Writes NAME.br and NAME.gz beside each file named, at the strongest settings: a server sends the
// one the browser accepts as it is, instead of compressing the game's 5 MB on every request.
"use strict";
const fs = require("fs");
const zlib = require("zlib");
for (const file of process.argv.slice(2)) {
  const data = fs.readFileSync(file);
  fs.writeFileSync(file + ".gz", zlib.gzipSync(data, { level: 9 }));
  fs.writeFileSync(file + ".br", zlib.brotliCompressSync(data, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  }));
}
