import { defineConfig } from "vite";
import { svelte } from "@sveltejs/vite-plugin-svelte";

export default defineConfig(({ mode }) => ({
  plugins: [svelte()],
  base: "/",
  // Our generated hand models are assets like the pictures.
  assetsInclude: ["**/*.glb"],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The shell embeds dist/ as it is; keep every asset a file of its own.
    assetsInlineLimit: 0,
    target: "es2022",
  },
  // Tests that use runes need Svelte's browser build, whose effects run.
  resolve: mode === "test" ? { conditions: ["browser"] } : undefined,
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.ts"],
    // All files in one worker that keeps its environment: a fresh jsdom and module graph
    // per file cost 120 s of CPU against 1.5 s of cases (10 s in all this way). The files
    // undo what they change in the shared page (they pass in any order of files).
    pool: "forks",
    poolOptions: { forks: { singleFork: true, isolate: false } },
  },
}));
