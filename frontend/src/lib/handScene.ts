// The live hand view's scene: both hand models lit in front of a camera 70 units away on the
// view axis, the left hand placed left and the right hand right, each turned so that the two
// are mirror images; a hand that is not connected is drawn in the inactive colour, faded.
import {
  Color,
  DirectionalLight,
  Euler,
  HemisphereLight,
  type Material,
  type Mesh,
  MeshLambertMaterial,
  MeshStandardMaterial,
  type Object3D,
  PerspectiveCamera,
  Scene,
  WebGLRenderer,
} from "three";
import { GLTFLoader } from "three/addons/loaders/GLTFLoader.js";
import type { OrbitControls } from "three/addons/controls/OrbitControls.js";
import leftModelUrl from "../assets/hands/Hand_L.glb?url";
import rightModelUrl from "../assets/hands/Hand_R.glb?url";
import { applyPose, findBones, type HandBones } from "./handModel";
import { dampedOrbit } from "./orbit";
import { webglSupport } from "./webgl";
import type { HandPose } from "../state/hand";

export type Side = "left" | "right";

export interface HandView {
  pose: HandPose;
  active: boolean;
}

export interface HandColours {
  active: string;
  inactive: string;
}

const PI = 3.141592;
export const placements: Record<Side, { rotation: [number, number, number]; position: [number, number, number] }> = {
  left: { rotation: [PI / 2, PI / 2, 0.2], position: [-7, -8, 0] },
  right: { rotation: [-PI / 2, PI / 2, 0.2], position: [7, -8, 0] },
};
/** Where the one hand shown stands when the other is hidden. */
export const centred: [number, number, number] = [0, -8, 0];
/** Width to height of the canvas. */
export const ASPECT = 729 / 700;
const INACTIVE_OPACITY = 0.45;

export const modelUrls: Record<Side, string> = { left: leftModelUrl, right: rightModelUrl };

/** Puts a loaded model where its side stands, or in the middle when it is shown alone. */
export function placeHand(model: Object3D, side: Side, alone: boolean): void {
  const { rotation, position } = placements[side];
  model.rotation.copy(new Euler(...rotation));
  model.position.set(...(alone ? centred : position));
}

interface SceneOptions {
  distance: number;
  /** Whether the user may turn the camera round the hands. */
  orbit: boolean;
  /** Called whenever the camera has moved and the hands need drawing again. */
  onmove?: () => void;
}

type HandMaterial = MeshStandardMaterial | MeshLambertMaterial;

interface LoadedHand {
  model: Object3D;
  bones: HandBones;
  material: HandMaterial;
}

interface Drawing {
  antialias: boolean;
  /** The most drawing-buffer pixels per CSS pixel. */
  maxPixelRatio: number;
  material: () => HandMaterial;
}

/** How the hands are drawn. A software renderer does all the drawing on the processor, most
 * of it pixel by pixel: there the hands are drawn without multisampling, at most one pixel per
 * CSS pixel, and in diffuse light only (no physically based shading). */
const drawings: Record<"gpu" | "cpu", Drawing> = {
  gpu: {
    antialias: true,
    maxPixelRatio: Infinity,
    material: () => new MeshStandardMaterial({ roughness: 0.7, metalness: 0, transparent: true }),
  },
  cpu: { antialias: false, maxPixelRatio: 1, material: () => new MeshLambertMaterial({ transparent: true }) },
};

export class LiveHandScene {
  private readonly scene = new Scene();
  private readonly camera: PerspectiveCamera;
  private readonly controls: OrbitControls | null;
  private readonly colour = new Color();

  private constructor(
    private readonly renderer: WebGLRenderer,
    private readonly hands: Record<Side, LoadedHand>,
    { distance, orbit, onmove }: SceneOptions,
  ) {
    this.camera = new PerspectiveCamera(30, ASPECT, 0.1, 100);
    this.camera.position.set(0, 0, distance);
    this.scene.add(new HemisphereLight(0xffffff, 0x555566, 2.2));
    const key = new DirectionalLight(0xffffff, 1.6);
    key.position.set(-20, 30, 60);
    this.scene.add(key);
    for (const side of ["left", "right"] as const) this.scene.add(hands[side].model);
    this.controls = orbit ? dampedOrbit(this.camera, renderer.domElement, onmove) : null;
    if (this.controls) {
      this.controls.enablePan = false;
      this.controls.enableZoom = false;
    }
  }

  static async create(canvas: HTMLCanvasElement, { distance = 70, orbit = false, onmove }: Partial<SceneOptions> = {}): Promise<LiveHandScene> {
    const drawing = drawings[webglSupport().onCpu ? "cpu" : "gpu"];
    const renderer = new WebGLRenderer({ canvas, antialias: drawing.antialias, alpha: true });
    renderer.setPixelRatio(Math.min(window.devicePixelRatio, drawing.maxPixelRatio));
    try {
      const loader = new GLTFLoader();
      const [left, right] = await Promise.all(
        (["left", "right"] as const).map(async (side) => prepare((await loader.loadAsync(modelUrls[side])).scene, drawing.material())),
      );
      return new LiveHandScene(renderer, { left, right }, { distance, orbit, onmove });
    } catch (e) {
      renderer.dispose();
      throw e;
    }
  }

  /** Sizes the drawing to the largest box of the view's aspect that fits. */
  fit(width: number, height: number): void {
    const w = Math.max(1, Math.floor(Math.min(width, height * ASPECT)));
    this.renderer.setSize(w, Math.max(1, Math.floor(w / ASPECT)));
  }

  /** Draws one frame of the hands as they are now; `only` hides the other hand. */
  draw(hands: Record<Side, HandView>, only: Side | null, colours: HandColours): void {
    for (const side of ["left", "right"] as const) {
      const { model, bones, material } = this.hands[side];
      model.visible = only === null || only === side;
      placeHand(model, side, only !== null);
      applyPose(bones, hands[side].pose);
      const { active } = hands[side];
      material.color.copy(this.colour.setStyle(active ? colours.active : colours.inactive));
      material.opacity = active ? 1 : INACTIVE_OPACITY;
    }
    this.controls?.update();
    this.renderer.render(this.scene, this.camera);
  }

  dispose(): void {
    this.controls?.dispose();
    for (const { model, material } of Object.values(this.hands)) {
      material.dispose();
      model.traverse((o) => (o as Mesh).geometry?.dispose());
    }
    this.renderer.dispose();
    // Free the context now rather than at garbage collection: the page may hold only a few,
    // and the oldest is taken away when a new one would be one too many.
    this.renderer.forceContextLoss();
  }
}

/** The model's bones, and `material` (its own) for all its meshes. */
export function prepare(model: Object3D, material: HandMaterial): LoadedHand {
  model.traverse((o) => {
    const mesh = o as Mesh;
    if (!mesh.isMesh) return;
    (mesh.material as Material).dispose();
    mesh.material = material;
  });
  return { model, bones: findBones(model), material };
}
