// Opens an extracted SCORM package the way a learning platform would: a
// harness page on 127.0.0.1 offers scorm-again's SCORM 2004 runtime as
// API_1484_11 and loads the manifest's launch page in a frame. Prints one
// JSON line: the runtime calls in order with their error codes, and what
// the launch page shows.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(process.argv[2]);
const browserPath = process.env.VKD_CHROMIUM || "/usr/bin/chromium";

const manifest = fs.readFileSync(path.join(root, "imsmanifest.xml"), "utf8");
const launch = /<resource\b[^>]*\bhref="([^"]+)"/.exec(manifest)?.[1];
if (!launch) {
  console.log(JSON.stringify({ error: "no launch page in the manifest" }));
  process.exit(2);
}

const harness = `<!DOCTYPE html><html><head><meta charset="utf-8">
<script src="/runtime/scorm2004.js"></script>
<script>
  window.calls = [];
  const api = new Scorm2004API({ autocommit: false, logLevel: 5 });
  const record = (name, fn) => (...args) => {
    const result = fn.apply(api, args);
    window.calls.push({ name, args, result: String(result), error: String(api.GetLastError()) });
    return result;
  };
  window.API_1484_11 = {
    Initialize: record("Initialize", api.Initialize),
    Terminate: record("Terminate", api.Terminate),
    GetValue: record("GetValue", api.GetValue),
    SetValue: record("SetValue", api.SetValue),
    Commit: record("Commit", api.Commit),
    GetLastError: () => api.GetLastError(),
    GetErrorString: (c) => api.GetErrorString(c),
    GetDiagnostic: (c) => api.GetDiagnostic(c),
  };
</script></head><body><iframe id="sco" src="/pkg/${launch}" width="800" height="600"></iframe></body></html>`;

const types = { ".html": "text/html", ".js": "text/javascript", ".xml": "text/xml", ".png": "image/png" };
function serve(file, res) {
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    res.end(data);
  });
}

const server = http.createServer((req, res) => {
  const url = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
  if (url === "/") { res.writeHead(200, { "Content-Type": "text/html" }); res.end(harness); return; }
  if (url === "/runtime/scorm2004.js")
    return serve(path.join(here, "node_modules/scorm-again/dist/scorm2004.js"), res);
  if (url.startsWith("/pkg/")) {
    const file = path.resolve(root, "." + url.slice(4));
    if (!file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    return serve(file, res);
  }
  res.writeHead(404); res.end();
});

await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const port = server.address().port;
const browser = await chromium.launch({ executablePath: browserPath, args: ["--no-sandbox", "--disable-gpu"] });
let report;
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${port}/`);
  const frame = await (await page.waitForSelector("#sco")).contentFrame();
  await frame.waitForLoadState("load");
  await frame.waitForFunction(() => {
    const img = document.getElementById("preview");
    return img && img.complete;
  });
  const shown = await frame.evaluate(() => ({
    title: document.title,
    previewWidth: document.getElementById("preview")?.naturalWidth ?? 0,
    courseLink: document.getElementById("course")?.getAttribute("href") ?? "",
  }));
  // Leaving the page ends the session.
  await page.evaluate(() => { document.getElementById("sco").src = "about:blank"; });
  await page.waitForFunction(() => window.calls.some((c) => c.name === "Terminate"), null, { timeout: 10000 })
    .catch(() => {});
  const calls = await page.evaluate(() => window.calls);
  report = { calls, ...shown };
} catch (e) {
  report = { error: String(e) };
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(report));
