// A local HTTPS update site for the walks: the updater tests' server, a certificate and a
// minisign key pair made for the run, and the resources folder whose "updater.json" points the
// program at them (pass `env` to t.start).
import { spawn, spawnSync } from "node:child_process";
import { createInterface } from "node:readline";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { sourceDir, writeFiles } from "./session.mjs";

function run(program, args) {
  const done = spawnSync(program, args, { encoding: "utf8" });
  if (done.status !== 0) throw new Error(`${program} ${args[0]} failed: ${done.stderr}`);
}

export async function startUpdateSite(t) {
  const dir = t.tempDir();
  const cert = join(dir, "cert.pem");
  const key = join(dir, "key.pem");
  run("/usr/bin/openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "1",
    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"]);
  const publicKey = join(dir, "minisign.pub");
  const secretKey = join(dir, "minisign.key");
  run("/usr/bin/minisign", ["-G", "-W", "-p", publicKey, "-s", secretKey]);

  const site = join(dir, "site");
  writeFiles(site, { "requests.log": "" });
  const server = spawn("/usr/bin/python3", [join(sourceDir, "tests/app/updater/update_server.py"), site, cert, key], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  t.defer(() => server.kill("SIGTERM"));
  const lines = createInterface({ input: server.stdout });
  const port = await new Promise((resolve, reject) => {
    lines.once("line", resolve);
    server.once("exit", () => reject(new Error("the update server ended before it listened")));
  });
  lines.close();
  const host = `127.0.0.1:${port}`;

  const resources = join(dir, "resources");
  writeFiles(resources, {
    "updater.json": JSON.stringify({ host, public_key: readFileSync(publicKey, "utf8").split("\n")[1], ca_file: cert }),
  });

  return {
    env: { TESSARON_RESOURCE_DIR: resources },
    // The manifest of the default channel: `version`, with notes per language and a signed package.
    offer(version, notes) {
      const bin = join(site, "bin", "Tessaron");
      const packageFile = join(bin, "tessaron-installer.run");
      writeFiles(bin, { "tessaron-installer.run": "#!/bin/sh\nexit 0\n" });
      run("/usr/bin/minisign", ["-S", "-s", secretKey, "-m", packageFile, "-x", `${packageFile}.minisig`]);
      const signature = readFileSync(`${packageFile}.minisig`).toString("base64");
      const manifest = {
        version,
        notes: `Tessaron ${version}\n__en_US__\n${notes.en}\n__ja_JP__\n${notes.ja}\n`,
        pub_date: "2026-12-01T09:00:00Z",
        platforms: { "linux-x86_64": { url: `https://${host}/bin/Tessaron/tessaron-installer.run`, signature } },
      };
      writeFileSync(join(bin, "latest.json"), JSON.stringify(manifest));
    },
    requests: () => readFileSync(join(site, "requests.log"), "utf8"),
  };
}
