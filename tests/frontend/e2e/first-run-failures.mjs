// The first run on a machine where both driver installs fail (pkexec refuses, vrpathreg fails):
// the flow still goes on to its last step, which does not say it is done but names each step
// that did not complete, with its reason and the Settings row to install it from later; each
// failure is also shown as a toast with the same reason (not a pointer to the log, beside a
// dialog that shows it) and the Settings row to try again from, in English and then in
// Japanese; the reasons are in the log too.
import assert from "node:assert/strict";
import { waitFor, walk } from "./support/session.mjs";

const LANGUAGES = [
  {
    lang: "EnUS",
    terms: "Term of Use", accept: "Accept", next: "Next", install: "Install",
    usb: "Install USB Driver", vr: "Install VR Driver", done: "Installation Done 🎉", notDone: "Installation Not Complete",
    reason: "Reason: ", usbLater: "You can install it later in Settings › USB Driver.",
    vrLater: "You can install it later in Settings › SteamVR Driver.",
    usbFailed: "The USB driver was not installed", vrFailed: "The VR driver was not installed",
    log: "The reason is in the log (Settings › Open Log File).",
    usbRetry: "You can try again in Settings › USB Driver.", vrRetry: "You can try again in Settings › SteamVR Driver.",
  },
  {
    lang: "JaJP",
    terms: "利用規約", accept: "同意する", next: "次へ", install: "インストール",
    usb: "USBドライバのインストール", vr: "VRドライバのインストール", done: "インストール完了 🎉", notDone: "インストールは完了していません",
    reason: "理由: ", usbLater: "あとで 設定 › USBドライバ からインストールできます。",
    vrLater: "あとで 設定 › SteamVRドライバ からインストールできます。",
    usbFailed: "USBドライバをインストールできませんでした", vrFailed: "VRドライバをインストールできませんでした",
    log: "理由はログに記録されています（設定 › ログファイルを開く）。",
    usbRetry: "設定 › USBドライバ からもう一度お試しください。", vrRetry: "設定 › SteamVRドライバ からもう一度お試しください。",
  },
];

await walk(async (t) => {
  const program = await t.start({ tools: { pkexec: 126, vrpathreg: 1 } });
  const page = await t.open(program);
  for (const text of LANGUAGES) {
    await program.invoke("config_set_lang", { lang: text.lang });
    await page.reload();  // the first run is recorded only when the dialog closes, so it opens again
    await page.waitForSelector(".window > *");
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("heading", { name: text.terms, level: 2 }).waitFor();
    await dialog.getByRole("button", { name: text.accept }).click();
    await dialog.getByRole("button", { name: text.next }).click();
    await dialog.getByRole("heading", { name: text.usb }).waitFor();
    await dialog.getByRole("button", { name: text.install }).click();
    await dialog.getByRole("heading", { name: text.vr }).waitFor();
    await dialog.getByRole("button", { name: text.install }).click();
    await dialog.getByRole("heading", { name: text.notDone }).waitFor();
    assert.equal(await dialog.getByRole("heading", { name: text.done }).count(), 0);
    const steps = dialog.getByRole("alert");
    await waitFor("both failed steps named", async () => (await steps.count()) === 2);
    for (const [i, [failed, later, reason]] of [[text.usbFailed, text.usbLater, "pkexec exited with status 126"],
      [text.vrFailed, text.vrLater, "Failed to run vrpathreg"]].entries()) {
      const shown = await steps.nth(i).innerText();
      assert.ok(shown.includes(failed) && shown.includes(later) && shown.includes(text.reason + reason), shown);
    }

    const toast = (title) => page.locator(".toast.error").filter({ hasText: title }).innerText();
    for (const [failed, retry, reason] of [[text.usbFailed, text.usbRetry, "pkexec exited with status 126"],
      [text.vrFailed, text.vrRetry, "Failed to run vrpathreg"]]) {
      const shown = await toast(failed);
      assert.ok(shown.includes(text.reason + reason) && shown.includes(retry) && !shown.includes(text.log), shown);
    }
    assert.equal(await page.locator(".toast").count(), 2);
    await t.shots(page, program, `first-run-failures-${text.lang}`);
  }
  const calls = program.toolCalls();
  assert.match(calls, /^pkexec /m);
  assert.match(calls, /^vrpathreg adddriver /m);
  assert.match(program.log(), /Failed to install USB driver: pkexec exited with status 126/);
  assert.match(program.log(), /Failed to install driver: Failed to run vrpathreg/);
});
