"""Renders the room photographs and the cut-outs with Cycles on the CPU.

    blender -b --factory-startup -P render.py -- SCENE.json RAW_FOLDER [--only NAME ...] [--preview]

SCENE.json comes from `qx-artwork scene`: the rooms' sizes and the room view's camera for each. Rooms are
written as room-<room>-<surface>.png at the photograph's size, cut-outs as RGBA PNGs with their object
cropped later by `qx-artwork finish`. --preview renders at a quarter of the size with few samples."""
import json
import math
import os
import sys
import time

import bpy
from bpy_extras.object_utils import world_to_camera_view
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import objects  # noqa: E402
import rooms  # noqa: E402

ROOM_SAMPLES, OBJECT_SAMPLES = 128, 96


def fresh_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    c = scene.cycles
    c.device = "CPU"
    c.use_denoising = False  # Debian's Blender has no denoiser; samples and clamping keep the noise down
    c.use_adaptive_sampling = True
    c.adaptive_threshold = 0.015
    c.max_bounces, c.diffuse_bounces, c.glossy_bounces = 8, 3, 3
    c.transmission_bounces, c.volume_bounces, c.transparent_max_bounces = 6, 0, 8
    c.sample_clamp_direct, c.sample_clamp_indirect = 10.0, 2.0
    c.blur_glossy = 1.0
    c.caustics_reflective = c.caustics_refractive = False
    c.pixel_filter_type = "BLACKMAN_HARRIS"
    c.filter_width = 1.6
    scene.render.threads_mode = "AUTO"
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium High Contrast"
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_depth = "8"
    return scene


def world(scene, camera_colour, light_colour, light_strength):
    """What the camera sees outside the cut-open room, and the faint light of the world around it."""
    w = bpy.data.worlds.new("world")
    w.use_nodes = True
    nodes, links = w.node_tree.nodes, w.node_tree.links
    bg = nodes["Background"]
    bg.inputs["Color"].default_value = (*light_colour, 1)
    bg.inputs["Strength"].default_value = light_strength
    seen = nodes.new("ShaderNodeBackground")
    seen.inputs["Color"].default_value = (*camera_colour, 1)
    seen.inputs["Strength"].default_value = 1.0
    path = nodes.new("ShaderNodeLightPath")
    mix = nodes.new("ShaderNodeMixShader")
    links.new(path.outputs["Is Camera Ray"], mix.inputs[0])
    links.new(bg.outputs[0], mix.inputs[1])
    links.new(seen.outputs[0], mix.inputs[2])
    links.new(mix.outputs[0], nodes["World Output"].inputs["Surface"])
    scene.world = w


def room_camera(scene, room, width, height):
    """The room view's pinhole: level, looking along the diagonal, its axis at the exported principal point."""
    cam = room["camera"]
    data = bpy.data.cameras.new("camera")
    data.sensor_fit = "HORIZONTAL"
    data.sensor_width = 36.0
    data.lens = cam["focalPx"] / width * data.sensor_width
    data.shift_x = (width / 2 - cam["principalX"]) / width
    data.shift_y = (cam["principalY"] - height / 2) / width
    data.clip_start, data.clip_end = 0.05, 500.0
    obj = bpy.data.objects.new("camera", data)
    obj.location = (cam["x"], -cam["y"], cam["eye"])
    # Level camera: rotating (90, 0, yaw) points it along (-sin yaw, cos yaw, 0).
    fx, fy = cam["fwdX"], -cam["fwdY"]
    obj.rotation_euler = (math.pi / 2, 0.0, math.atan2(-fx, fy))
    scene.collection.objects.link(obj)
    scene.camera = obj
    scene.render.resolution_x, scene.render.resolution_y = width, height
    bpy.context.view_layer.update()
    for p in room["checks"]:
        at = world_to_camera_view(scene, obj, Vector((p["x"], -p["y"], p["z"])))
        u, v = at.x * width, (1 - at.y) * height
        if abs(u - p["u"]) > 0.5 or abs(v - p["v"]) > 0.5:
            raise SystemExit(f"camera for {room['name']} puts ({p['x']}, {p['y']}, {p['z']}) at ({u:.2f}, {v:.2f}),"
                             f" the room view at ({p['u']:.2f}, {p['v']:.2f})")


def render(scene, path, samples, scale):
    scene.cycles.samples = samples
    scene.render.resolution_percentage = scale
    scene.render.filepath = path
    start = time.time()
    bpy.ops.render.render(write_still=True)
    print(f"rendered {os.path.basename(path)} in {time.time() - start:.0f} s", flush=True)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    scene_file, out = argv[0], argv[1]
    only = [argv[i + 1] for i, a in enumerate(argv[:-1]) if a == "--only"]
    preview = "--preview" in argv
    os.makedirs(out, exist_ok=True)
    with open(scene_file) as f:
        desc = json.load(f)
    width, height = desc["photoWidth"], desc["photoHeight"]

    for room in desc["rooms"]:
        for s, surface in enumerate(desc["surfaces"]):
            name = f"room-{room['name']}-{surface}"
            if only and name not in only and room["name"] not in only:
                continue
            scene = fresh_scene()
            world(scene, (0.0035, 0.0045, 0.008), (0.5, 0.55, 0.6), 0.02)
            rooms.build_room(room, s)
            room_camera(scene, room, width, height)
            render(scene, os.path.join(out, name + ".png"), 24 if preview else ROOM_SAMPLES, 50 if preview else 100)

    for cut in desc["cutouts"]:
        name = cut["file"][:-4]
        if only and name not in only and "objects" not in only:
            continue
        scene = fresh_scene()
        scene.render.film_transparent = True
        world(scene, (0.0, 0.0, 0.0), (0.55, 0.58, 0.62), 0.15)
        objects.build(name)
        objects.frame(scene, cut["width"], cut["height"])
        render(scene, os.path.join(out, cut["file"]), 16 if preview else OBJECT_SAMPLES, 35 if preview else 100)


main()
