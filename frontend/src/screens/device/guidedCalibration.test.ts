import { describe, expect, it } from "vitest";
import { GuidedCalibration, type GuidedView } from "./guidedCalibration";

type Id = "Center" | "Front" | "Done";

function walk(rejecting: Set<string> = new Set()) {
  const sent: string[] = [];
  const views: GuidedView<Id>[] = [];
  let finished = 0;
  const command = (name: string) => () => {
    sent.push(name);
    return rejecting.has(name) ? Promise.reject(new Error("refused")) : Promise.resolve(null);
  };
  const run = new GuidedCalibration<Id>(
    [{ id: "Center", send: command("center") }, { id: "Front", send: command("front") }, { id: "Done" }],
    command("release"),
    (v) => views.push(v),
    () => finished++,
  );
  return { run, sent, view: () => views[views.length - 1], finished: () => finished };
}

describe("a guided calibration", () => {
  it("goes step by step, then switches the controller on once and finishes", async () => {
    const w = walk();
    expect(w.view()).toEqual({ step: "Center", busy: false, failed: false });
    await w.run.confirm();
    expect(w.view().step).toBe("Front");
    await w.run.confirm();
    await w.run.confirm();
    expect(w.sent).toEqual(["center", "front", "release"]);
    expect(w.finished()).toBe(1);
    w.run.end();
    await w.run.confirm();
    expect(w.sent).toEqual(["center", "front", "release"]);
  });

  it("a rejected step stays on screen as failed and can be tried again", async () => {
    const rejecting = new Set(["front"]);
    const w = walk(rejecting);
    await w.run.confirm();
    await w.run.confirm();
    expect(w.view()).toEqual({ step: "Front", busy: false, failed: true });
    rejecting.clear();
    await w.run.confirm();
    expect(w.view()).toEqual({ step: "Done", busy: false, failed: false });
    expect(w.finished()).toBe(0);
  });

  it("a second press while the step's command is on its way sends nothing", async () => {
    const w = walk();
    const first = w.run.confirm();
    expect(w.view().busy).toBe(true);
    await w.run.confirm();
    await first;
    expect(w.sent).toEqual(["center"]);
  });

  it("closing early switches the controller on once, and a late answer changes nothing", async () => {
    const w = walk();
    const pending = w.run.confirm();
    w.run.end();
    w.run.end();
    await pending;
    expect(w.sent).toEqual(["center", "release"]);
    expect(w.view().step).toBe("Center");
    expect(w.finished()).toBe(0);
  });
});
