// The tracker kit's 3D view: a 10 by 10 grid on the floor seen from (0, 10, 10) with a field of
// view of 45 degrees, the camera orbiting the origin, and a small cube at the pose of each
// camera and each tracker of the kit.
import {
  BoxGeometry,
  DirectionalLight,
  GridHelper,
  HemisphereLight,
  Mesh,
  MeshStandardMaterial,
  PerspectiveCamera,
  Scene,
  WebGLRenderer,
} from "three";
import type { OrbitControls } from "three/addons/controls/OrbitControls.js";
import type { OrbiskPose, OrbiskState } from "../bindings/commands";
import { dampedOrbit } from "./orbit";

export const CUBE_SIDE = 0.2;
export const cubeColours = { cameras: 0x00ffaa, trackers: 0xff55ff } as const;
type CubeKind = keyof typeof cubeColours;

interface Posed {
  id: string;
  pose: OrbiskPose;
}

export class TrackerScene {
  private readonly scene = new Scene();
  private readonly camera = new PerspectiveCamera(45, 1, 0.1, 100);
  private readonly controls: OrbitControls;
  private readonly geometry = new BoxGeometry(CUBE_SIDE, CUBE_SIDE, CUBE_SIDE);
  private readonly materials: Record<CubeKind, MeshStandardMaterial> = {
    cameras: new MeshStandardMaterial({ color: cubeColours.cameras }),
    trackers: new MeshStandardMaterial({ color: cubeColours.trackers }),
  };
  private readonly cubes: Record<CubeKind, Map<string, Mesh>> = { cameras: new Map(), trackers: new Map() };
  private readonly grid = new GridHelper(10, 10);

  constructor(
    private readonly renderer: WebGLRenderer,
    onmove: () => void,
  ) {
    this.camera.position.set(0, 10, 10);
    this.camera.lookAt(0, 0, 0);
    this.scene.add(this.grid);
    this.scene.add(new HemisphereLight(0xffffff, 0x445566, 2));
    const key = new DirectionalLight(0xffffff, 1.5);
    key.position.set(5, 10, 7);
    this.scene.add(key);
    this.controls = dampedOrbit(this.camera, renderer.domElement, onmove);
  }

  static create(canvas: HTMLCanvasElement, onmove: () => void): TrackerScene {
    const renderer = new WebGLRenderer({ canvas, antialias: true, alpha: true });
    renderer.setPixelRatio(window.devicePixelRatio);
    return new TrackerScene(renderer, onmove);
  }

  fit(width: number, height: number): void {
    const w = Math.max(1, Math.floor(width));
    const h = Math.max(1, Math.floor(height));
    this.renderer.setSize(w, h);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
  }

  /** Draws the kit as it is now; returns how many cubes of each kind stand in the scene. */
  draw(state: Pick<OrbiskState, CubeKind>): Record<CubeKind, number> {
    for (const kind of ["cameras", "trackers"] as const) this.place(kind, state[kind]);
    this.controls.update();
    this.renderer.render(this.scene, this.camera);
    return { cameras: this.cubes.cameras.size, trackers: this.cubes.trackers.size };
  }

  dispose(): void {
    this.controls.dispose();
    this.geometry.dispose();
    for (const material of Object.values(this.materials)) material.dispose();
    this.grid.dispose();
    this.renderer.dispose();
    // The page may hold only a few contexts: this one is given back now, not when collected.
    this.renderer.forceContextLoss();
  }

  // One cube per device of the kind, made when it appears and taken away when it goes.
  private place(kind: CubeKind, devices: Posed[]): void {
    const cubes = this.cubes[kind];
    const present = new Set(devices.map((d) => d.id));
    for (const [id, cube] of cubes) {
      if (present.has(id)) continue;
      this.scene.remove(cube);
      cubes.delete(id);
    }
    for (const { id, pose } of devices) {
      let cube = cubes.get(id);
      if (!cube) {
        cube = new Mesh(this.geometry, this.materials[kind]);
        cubes.set(id, cube);
        this.scene.add(cube);
      }
      const { position: p, quaternion: q } = pose;
      cube.position.set(p.x, p.y, p.z);
      cube.quaternion.set(q.x, q.y, q.z, q.w);
    }
  }
}
