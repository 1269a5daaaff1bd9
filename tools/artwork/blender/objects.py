"""The twelve cut-outs: instruments, a singer and microphones on stands, modelled from primitives and
curves at their real sizes (metres), standing on z = 0 and facing the camera at -y."""
import math

import bpy
from mathutils import Euler, Matrix, Vector

import build as b
import materials as mt


def stand_black():
    return b.plain("stand", (0.025, 0.025, 0.028), 0.35, metallic=0.7)


def group(objs, loc=(0, 0, 0), rot=(0, 0, 0)):
    """Moves objects together (about the origin) as one rigid piece."""
    m = Matrix.Translation(loc) @ Euler(rot).to_matrix().to_4x4()
    for o in objs:
        o.matrix_basis = m @ o.matrix_basis
    return objs


def tripod(x, y, spread, hub, mat, legs=3, turn=0.5):
    parts = []
    for i in range(legs):
        a = 2 * math.pi * (i + turn) / legs - math.pi / 2
        parts.append(b.tube(f"leg{i}", [(x + spread * math.cos(a), y + spread * math.sin(a), 0.012),
                                        (x, y, hub)], 0.009, mat, smooth_path=False))
        parts.append(b.sphere(f"foot{i}", 0.018, (x + spread * math.cos(a), y + spread * math.sin(a), 0.012), mat,
                              (1, 1, 0.6)))
    parts.append(b.cylinder("hub", 0.022, 0.08, (x, y, hub), mat))
    return parts


def pole(x, y, z0, z1, mat, radius=0.011):
    return b.cylinder("pole", radius, z1 - z0, (x, y, (z0 + z1) / 2), mat, segments=20)


def rod(name, a, c, radius, mat):
    return b.tube(name, [a, c], radius, mat, smooth_path=False)


# ---- drums -------------------------------------------------------------------------------------------------

def cymbal(name, radius, loc, tilt, mat):
    prof = [(0.0, 0.035), (0.02, 0.034), (0.045, 0.02), (0.06, 0.012), (radius * 0.6, 0.006), (radius, 0.0)]
    c = b.lathe(name, prof, (0, 0, 0), mat, segments=64)
    c.modifiers.new("thick", "SOLIDIFY").thickness = 0.002
    c.matrix_world = Matrix.Translation(loc) @ Euler(tilt).to_matrix().to_4x4()
    return c


def cymbal_brass():
    n = b.Nodes("cymbal")
    tc = n.uv(coords="Object")
    lathe_marks = n.node("ShaderNodeTexWave", p_wave_type="RINGS", p_rings_direction="Z", Scale=90.0,
                         Distortion=0.4)
    n.wire(tc, lathe_marks.inputs["Vector"])
    n.set(Base_Color=n.mix((0.86, 0.62, 0.28), lathe_marks.outputs["Fac"], 0.25, "OVERLAY"), Metallic=1.0,
          Roughness=0.22)
    n.bump(lathe_marks.outputs["Fac"], 0.25, 0.001)
    return n.mat


def drum(name, radius, depth, loc, rot, shell, head, hoop, lugs, chrome, front_head=None):
    """A drum along its local z: shell, two heads, hoops and lugs, then turned and placed."""
    parts = [b.cylinder(name, radius, depth, (0, 0, 0), shell, segments=64)]
    for side in (-1, 1):
        top = front_head if (side == 1 and front_head is not None) else head
        parts.append(b.cylinder(f"{name}-head{side}", radius * 0.985, 0.004, (0, 0, side * (depth / 2 + 0.002)), top,
                                segments=64))
        parts.append(b.torus(f"{name}-hoop{side}", radius + 0.004, 0.008 if radius < 0.2 else 0.013,
                             (0, 0, side * depth / 2), hoop, segments=64))
    n = 8 if radius < 0.2 else 10
    for i in range(n):
        a = 2 * math.pi * i / n
        parts.append(b.box(f"{name}-lug{i}", (0.014, 0.03, min(0.05, depth * 0.35)),
                           ((radius + 0.008) * math.cos(a), (radius + 0.008) * math.sin(a), 0), lugs,
                           round_edges=0.004, rot=(0, 0, a)))
        parts.append(rod(f"{name}-rod{i}", ((radius + 0.006) * math.cos(a), (radius + 0.006) * math.sin(a), -depth / 2),
                         ((radius + 0.006) * math.cos(a), (radius + 0.006) * math.sin(a), depth / 2), 0.0025, chrome))
    return group(parts, loc, rot)


def logo_text(body, size, mat):
    curve = bpy.data.curves.new("logo", "FONT")
    curve.body = body
    curve.size = size
    curve.align_x, curve.align_y = "CENTER", "CENTER"
    curve.extrude = 0.0008
    obj = bpy.data.objects.new("logo", curve)
    obj.data.materials.append(mat)
    return b.link(obj)


def drumkit():
    shell = mt.lacquer("wrap", (0.32, 0.02, 0.03), sparkle=True)
    head = b.plain("coated-head", (0.86, 0.85, 0.8), 0.55)
    front = b.plain("front-head", (0.06, 0.06, 0.07), 0.4)
    chrome, black = mt.chrome(), stand_black()
    wood_hoop = mt.lacquer("hoop", (0.32, 0.02, 0.03))
    kick = drum("kick", 0.28, 0.42, (0, 0.1, 0.285), (math.pi / 2, 0, 0), shell, head, wood_hoop, chrome, chrome,
                front_head=front)
    # The front head carries the logo.
    ring = b.torus("logo-ring", 0.13, 0.004, (0, 0.1 - 0.214, 0.29), b.plain("ring", (0.85, 0.84, 0.8), 0.4),
                   rot=(math.pi / 2, 0, 0))
    text = logo_text("QX", 0.15, b.plain("logo-ink", (0.88, 0.87, 0.82), 0.35))
    text.location, text.rotation_euler = (0, 0.1 - 0.216, 0.29), (math.pi / 2, 0, 0)
    for k, x in enumerate((-0.22, 0.22)):  # spurs
        rod(f"spur{k}", (x, 0.0, 0.18), (x * 1.5, -0.05, 0.0), 0.008, chrome)
    drum("tom1", 0.13, 0.2, (-0.17, 0.12, 0.72), (math.radians(-20), 0, math.radians(12)), shell, head, chrome,
         chrome, chrome)
    drum("tom2", 0.15, 0.22, (0.18, 0.12, 0.74), (math.radians(-20), 0, math.radians(-12)), shell, head, chrome,
         chrome, chrome)
    rod("tom-arm", (0, 0.12, 0.56), (0, 0.12, 0.66), 0.012, chrome)
    drum("floor-tom", 0.2, 0.38, (0.58, 0.02, 0.42), (0, 0, 0), shell, head, chrome, chrome, chrome)
    for i in range(3):
        a = 2 * math.pi * i / 3 + 0.4
        rod(f"floor-leg{i}", (0.58 + 0.215 * math.cos(a), 0.02 + 0.215 * math.sin(a), 0.42),
            (0.58 + 0.27 * math.cos(a), 0.02 + 0.27 * math.sin(a), 0.0), 0.007, chrome)
    drum("snare", 0.18, 0.14, (-0.46, -0.18, 0.6), (math.radians(-8), math.radians(6), 0), chrome, head, chrome,
         chrome, chrome)
    tripod(-0.46, -0.14, 0.22, 0.28, chrome)
    pole(-0.46, -0.14, 0.28, 0.52, chrome)
    brass = cymbal_brass()
    # Hi-hat, crash and ride on their stands.
    tripod(-0.86, 0.02, 0.24, 0.3, chrome)
    pole(-0.86, 0.02, 0.3, 0.96, chrome, 0.012)
    cymbal("hat-bottom", 0.18, (-0.86, 0.02, 0.9), (math.pi, 0, 0), brass)
    cymbal("hat-top", 0.18, (-0.86, 0.02, 0.935), (0, 0, 0), brass)
    tripod(-0.62, 0.42, 0.26, 0.32, chrome)
    rod("crash-pole", (-0.62, 0.42, 0.32), (-0.6, 0.36, 1.4), 0.011, chrome)
    cymbal("crash", 0.23, (-0.6, 0.35, 1.42), (math.radians(-25), math.radians(-10), 0), brass)
    tripod(0.86, 0.4, 0.26, 0.32, chrome)
    rod("ride-pole", (0.86, 0.4, 0.32), (0.82, 0.34, 1.22), 0.011, chrome)
    cymbal("ride", 0.28, (0.82, 0.33, 1.24), (math.radians(-22), math.radians(12), 0), brass)
    # Kick pedal and a throne behind the kit.
    b.box("pedal", (0.09, 0.24, 0.02), (0, -0.3, 0.02), black, 0.004, rot=(math.radians(-12), 0, 0))
    b.cylinder("throne", 0.17, 0.09, (0.05, 0.75, 0.52), b.plain("vinyl", (0.03, 0.03, 0.03), 0.5), segments=40)
    pole(0.05, 0.75, 0.0, 0.48, chrome, 0.018)


# ---- amp -----------------------------------------------------------------------------------------------------

def amp():
    tolex = mt.tolex("tolex", (0.025, 0.024, 0.023))
    cloth = mt.grille_cloth("grille", (0.09, 0.05, 0.035), (0.3, 0.26, 0.2))
    plate = b.plain("panel", (0.7, 0.55, 0.3), 0.3, metallic=1.0)
    knob = b.plain("knob", (0.02, 0.02, 0.02), 0.35)
    chrome = mt.chrome()
    w, d, h = 0.72, 0.27, 0.6
    b.box("cabinet", (w, d, h), (0, 0, 0.03 + h / 2), tolex, round_edges=0.025)
    b.box("grille", (w - 0.07, 0.01, h * 0.66), (0, -d / 2 - 0.002, 0.03 + h * 0.38), cloth, round_edges=0.004)
    b.box("piping", (w - 0.055, 0.008, h * 0.68), (0, -d / 2 + 0.001, 0.03 + h * 0.38),
          b.plain("piping", (0.75, 0.72, 0.6), 0.4), round_edges=0.003)
    b.box("control-panel", (w - 0.07, 0.012, 0.11), (0, -d / 2 - 0.002, 0.03 + h * 0.85), plate, round_edges=0.003)
    for i in range(9):
        x = -0.27 + i * 0.062
        b.cylinder(f"knob{i}", 0.013, 0.022, (x, -d / 2 - 0.018, 0.03 + h * 0.85), knob, rot=(math.pi / 2, 0, 0))
        b.cylinder(f"cap{i}", 0.007, 0.004, (x, -d / 2 - 0.03, 0.03 + h * 0.85), chrome, rot=(math.pi / 2, 0, 0))
    b.sphere("jewel", 0.011, (0.3, -d / 2 - 0.012, 0.03 + h * 0.85), b.emitter("jewel", (1.0, 0.1, 0.05), 8.0))
    logo = logo_text("QX", 0.06, b.plain("script", (0.85, 0.82, 0.72), 0.3, metallic=1.0))
    logo.location, logo.rotation_euler = (-0.22, -d / 2 - 0.01, 0.03 + h * 0.62), (math.pi / 2, 0, 0)
    b.tube("handle", [(-0.12, 0, 0.03 + h), (-0.08, 0, 0.03 + h + 0.045), (0.08, 0, 0.03 + h + 0.045),
                      (0.12, 0, 0.03 + h)], 0.012, b.plain("strap", (0.03, 0.03, 0.03), 0.6))
    for sx in (-1, 1):
        for sz in (0, 1):
            b.sphere(f"corner{sx}{sz}", 0.03, (sx * (w / 2 - 0.012), -d / 2 + 0.012, 0.03 + sz * h + (0.01 if sz == 0 else -0.01)),
                     chrome, (1, 1, 0.8))
    for sx in (-1, 1):
        b.cylinder(f"foot{sx}", 0.025, 0.03, (sx * (w / 2 - 0.06), 0, 0.015), b.plain("rubber", (0.02,) * 3, 0.8))


# ---- string instruments ------------------------------------------------------------------------------------------

def outline(length, lower, upper, waist_pull=0.01, steps=120):
    """A symmetric body outline: two elliptic bouts, lower = (half-width, half-height) from the bottom and
    upper = (half-width, half-height) from the top, melted together at the waist (`waist_pull` metres)."""
    def bout(y, rx, ry, c):
        return rx * math.sqrt(max(1.0 - ((y - c) / ry) ** 2, 0.0))

    def half_width(y):
        a, c = bout(y, *lower, lower[1]), bout(y, *upper, length - upper[1])
        k = waist_pull
        return k * math.log(math.exp(a / k) + math.exp(c / k) - 1.0)

    pts = []
    for i in range(steps + 1):
        t = (1 - math.cos(math.pi * i / steps)) / 2
        pts.append((max(half_width(t * length), 0.002), t * length))
    return pts + [(-x, y) for x, y in reversed(pts)]


def acoustic():
    top = mt.wood_planks("spruce", (0.55, 0.36, 0.16), (0.45, 0.28, 0.12), 0.25, (0.5, 3.0), vertical=True, coat=1.0,
                          coords="Object")
    back = mt.lacquer("rosewood", (0.16, 0.07, 0.03))
    dark = b.plain("ebony", (0.02, 0.015, 0.012), 0.35)
    chrome = mt.chrome()
    black = stand_black()
    body_len = 0.5
    shape = outline(body_len, (0.19, 0.19), (0.145, 0.13))
    parts = [b.slab("guitar-body", shape, 0.1, back, rot=(math.pi / 2, 0, 0), round_edges=0.012)]
    face = b.slab("guitar-top", shape, 0.004, top, loc=(0, -0.051, 0), rot=(math.pi / 2, 0, 0))
    # UVs of the top are missing on a slab: spruce grain from object coordinates instead.
    face.data.materials[0] = top
    parts.append(face)
    parts.append(b.cylinder("soundhole", 0.045, 0.002, (0, -0.054, 0.32), b.plain("hole", (0.005,) * 3, 0.9),
                            rot=(math.pi / 2, 0, 0)))
    parts.append(b.torus("rosette", 0.052, 0.004, (0, -0.054, 0.32), b.plain("rosette", (0.3, 0.2, 0.1), 0.4),
                         rot=(math.pi / 2, 0, 0)))
    parts.append(b.box("bridge", (0.15, 0.01, 0.03), (0, -0.056, 0.12), dark, 0.003))
    parts.append(b.box("neck", (0.05, 0.025, 0.46), (0, -0.03, body_len + 0.2), back, 0.006))
    parts.append(b.box("fingerboard", (0.052, 0.006, 0.46), (0, -0.046, body_len + 0.2), dark, 0.002))
    for k in range(1, 13):
        parts.append(b.box(f"fret{k}", (0.052, 0.003, 0.0015), (0, -0.05, body_len + 0.43 - k * 0.025), chrome))
    parts.append(b.box("headstock", (0.075, 0.015, 0.17), (0, -0.02, body_len + 0.5), back, 0.008))
    for k in range(3):
        for sx in (-1, 1):
            parts.append(b.cylinder(f"tuner{k}{sx}", 0.008, 0.03, (sx * 0.05, -0.02, body_len + 0.45 + k * 0.045),
                                    chrome, rot=(0, math.pi / 2, 0)))
    for k in range(6):
        x = -0.02 + k * 0.008
        parts.append(rod(f"string{k}", (x * 1.4, -0.06, 0.12), (x, -0.052, body_len + 0.43), 0.0007, chrome))
    # Leaning back on its stand; the body's bottom rests in the stand's cradle.
    group(parts, (0, 0, 0.1), (math.radians(-12), 0, 0))
    rubber = b.plain("cradle", (0.05, 0.05, 0.05), 0.8)
    rod("cradle", (-0.15, -0.06, 0.09), (0.15, -0.06, 0.09), 0.012, rubber)
    for sx in (-1, 1):
        rod(f"arm{sx}", (sx * 0.17, 0.02, 0.0), (sx * 0.15, -0.06, 0.09), 0.009, black)
        rod(f"frame{sx}", (sx * 0.17, 0.02, 0.0), (sx * 0.03, 0.35, 0.82), 0.009, black)
    rod("back-leg", (0.0, 0.5, 0.0), (0.0, 0.35, 0.82), 0.009, black)
    b.torus("yoke", 0.035, 0.006, (0, 0.3, 0.84), rubber, rot=(math.radians(-80), 0, 0))


def cello():
    varnish = mt.lacquer("varnish", (0.16, 0.05, 0.015))
    dark = b.plain("ebony", (0.02, 0.015, 0.012), 0.3)
    maple = b.plain("maple", (0.75, 0.55, 0.32), 0.5)
    chrome = mt.chrome()
    black = stand_black()
    body_len = 0.75
    shape = outline(body_len, (0.215, 0.26), (0.175, 0.2), 0.006)
    parts = [b.slab("cello-body", shape, 0.12, varnish, rot=(math.pi / 2, 0, 0), round_edges=0.02)]
    for sx in (-1, 1):
        parts.append(b.box(f"f-hole{sx}", (0.008, 0.004, 0.12), (sx * 0.075, -0.062, 0.37), dark, 0.003,
                           rot=(0, math.radians(sx * 8), 0)))
    parts.append(b.box("bridge", (0.09, 0.012, 0.06), (0, -0.085, 0.3), maple, 0.004))
    parts.append(b.box("tailpiece", (0.05, 0.01, 0.2), (0, -0.072, 0.14), dark, 0.01))
    parts.append(b.box("neck", (0.045, 0.04, 0.4), (0, -0.04, body_len + 0.18), varnish, 0.008))
    parts.append(b.box("fingerboard", (0.05, 0.01, 0.58), (0, -0.075, body_len + 0.06), dark, 0.003,
                       rot=(math.radians(-3), 0, 0)))
    parts.append(b.box("pegbox", (0.04, 0.04, 0.15), (0, -0.04, body_len + 0.45), varnish, 0.008))
    parts.append(b.torus("scroll", 0.03, 0.014, (0, -0.04, body_len + 0.55), varnish, rot=(0, math.pi / 2, 0)))
    for k in range(4):
        parts.append(b.cylinder(f"peg{k}", 0.006, 0.09, (0, -0.04, body_len + 0.4 + k * 0.03), dark,
                                rot=(0, math.pi / 2, 0)))
        x = -0.015 + k * 0.01
        parts.append(rod(f"string{k}", (x, -0.078, 0.2), (x * 0.7, -0.082, body_len + 0.36), 0.0009, chrome))
    parts.append(rod("endpin", (0, 0, 0.0), (0, 0, -0.14), 0.005, chrome))
    group(parts, (0, 0, 0.14), (math.radians(-8), 0, 0))
    for sx in (-1, 1):
        rod(f"stand{sx}", (sx * 0.18, 0.25, 0.0), (sx * 0.02, 0.18, 0.95), 0.009, black)
        rod(f"base{sx}", (sx * 0.18, 0.25, 0.0), (sx * 0.05, -0.15, 0.0), 0.009, black)
    b.torus("neck-rest", 0.035, 0.008, (0, 0.15, 0.97), b.plain("felt", (0.1, 0.1, 0.1), 0.9),
            rot=(math.radians(-80), 0, 0))


# ---- brass ---------------------------------------------------------------------------------------------

def saxophone():
    brass = mt.brass("lacquered-brass", 0.16)
    pearl = b.plain("pearl", (0.9, 0.86, 0.8), 0.15, coat=1.0)
    black = stand_black()
    path = [(-0.16, 0.0, 1.02), (-0.08, 0.0, 1.04), (-0.02, 0.0, 1.0), (0.0, 0.0, 0.92), (0.01, 0.0, 0.7),
            (0.03, 0.0, 0.45), (0.05, 0.0, 0.26), (0.08, 0.0, 0.17), (0.15, 0.0, 0.14), (0.21, 0.0, 0.2),
            (0.23, 0.0, 0.3), (0.24, 0.0, 0.42)]
    radii = [0.5, 0.6, 0.75, 1.0, 1.3, 1.7, 2.1, 2.5, 2.8, 3.0, 3.2, 3.4]
    b.tube("sax-body", path, 0.012, brass, radii=radii, resolution=8)
    bell = b.lathe("sax-bell", [(0.04, 0.0), (0.05, 0.05), (0.07, 0.1), (0.1, 0.13), (0.125, 0.145), (0.127, 0.15)],
                   (0.242, 0.0, 0.41), brass, rot=(0, math.radians(-6), 0), segments=64)
    bell.modifiers.new("thick", "SOLIDIFY").thickness = 0.003
    b.cylinder("mouthpiece", 0.008, 0.06, (-0.185, 0.0, 1.02), b.plain("rubber", (0.02,) * 3, 0.3),
               rot=(0, math.pi / 2, 0), top_radius=0.005)
    # Key cups along the front of the body, with pearl touches.
    for k in range(9):
        t = k / 8
        z = 0.9 - t * 0.6
        x = 0.005 + t * 0.04
        r = 0.014 + t * 0.01
        b.cylinder(f"cup{k}", r, 0.012, (x, -0.014 - r * 0.9, z), brass, rot=(math.pi / 2, 0, 0))
        if k % 2 == 0:
            b.cylinder(f"pearl{k}", 0.007, 0.006, (x - 0.03, -0.035 - t * 0.02, z), pearl, rot=(math.pi / 2, 0, 0))
    rod("key-rod", (-0.005, -0.03, 0.92), (0.04, -0.05, 0.3), 0.003, brass)
    # A low saxophone stand: three legs and a padded cradle under the bow.
    for i in range(3):
        a = 2 * math.pi * i / 3 + 0.5
        rod(f"stand-leg{i}", (0.13 + 0.2 * math.cos(a), 0.2 * math.sin(a), 0.0), (0.13, 0.0, 0.12), 0.008, black)
    b.torus("cradle", 0.05, 0.01, (0.14, 0.0, 0.12), b.plain("felt", (0.1, 0.1, 0.1), 0.9))


# ---- singer ------------------------------------------------------------------------------------------------

def singer():
    skin = b.plain("skin", (0.62, 0.42, 0.32), 0.45, sheen=0.3)
    hair = b.plain("hair", (0.06, 0.035, 0.02), 0.4, sheen=0.5)
    shirt = mt.fabric("jacket", (0.09, 0.1, 0.12))
    jeans = mt.fabric("jeans", (0.07, 0.09, 0.14))
    shoe = b.plain("shoe", (0.03, 0.025, 0.02), 0.35)
    chrome, black = mt.chrome(), stand_black()
    parts = []
    for sx in (-1, 1):
        parts.append(b.sphere(f"shoe{sx}", 0.06, (sx * 0.1, -0.03, 0.04), shoe, (0.8, 1.9, 0.7)))
        parts.append(b.cylinder(f"leg{sx}", 0.058, 0.8, (sx * 0.1, 0.0, 0.47), jeans, top_radius=0.085))
    parts.append(b.sphere("hips", 0.1, (0, 0, 0.9), jeans, (1.75, 1.15, 1.0)))
    parts.append(b.lathe("torso", [(0.14, 0.0), (0.145, 0.12), (0.16, 0.3), (0.18, 0.42), (0.17, 0.48), (0.1, 0.53),
                                   (0.05, 0.55)], (0, 0, 0.9), shirt, segments=48))
    parts[-1].scale = (1.0, 0.62, 1.0)
    parts.append(b.cylinder("neck", 0.045, 0.12, (0, 0.0, 1.5), skin))
    parts.append(b.sphere("head", 0.1, (0, -0.01, 1.62), skin, (0.86, 0.95, 1.15)))
    parts.append(b.sphere("hair", 0.105, (0, 0.015, 1.655), hair, (0.9, 0.98, 1.08)))
    parts.append(b.sphere("hair-back", 0.1, (0, 0.04, 1.58), hair, (0.95, 0.8, 1.1)))
    for sx in (-1, 1):
        parts.append(b.sphere(f"ear{sx}", 0.02, (sx * 0.085, 0.0, 1.62), skin, (0.5, 1, 1.3)))
        parts.append(b.sphere(f"shoulder{sx}", 0.06, (sx * 0.17, 0.0, 1.38), shirt))
    # Left arm hangs; right arm rises to the microphone.
    parts.append(b.tube("arm-l", [(-0.19, 0.0, 1.38), (-0.22, 0.0, 1.12), (-0.21, -0.04, 0.88)], 0.04, shirt,
                        radii=[1.0, 0.85, 0.7]))
    parts.append(b.sphere("hand-l", 0.04, (-0.21, -0.05, 0.84), skin, (0.8, 0.7, 1.2)))
    parts.append(b.tube("arm-r", [(0.19, 0.0, 1.38), (0.22, -0.1, 1.15), (0.08, -0.24, 1.45)], 0.04, shirt,
                        radii=[1.0, 0.85, 0.7]))
    parts.append(b.sphere("hand-r", 0.042, (0.05, -0.26, 1.48), skin, (0.9, 0.9, 1.1)))
    group(parts, (0, 0, 0), (0, 0, math.radians(-18)))
    # The microphone on its stand in front of the mouth.
    mic = [b.cylinder("mic-handle", 0.018, 0.16, (0, 0, 0), b.plain("mic-body", (0.03,) * 3, 0.3, metallic=0.6),
                      top_radius=0.013),
           b.sphere("mic-grille", 0.03, (0, 0, 0.1), grille_metal())]
    group(mic, (0.02, -0.2, 1.55), (math.radians(-110), 0, math.radians(-10)))
    parts += tripod(0.05, -0.45, 0.28, 0.3, black)
    parts.append(pole(0.05, -0.45, 0.3, 1.3, black))
    rod("boom", (0.05, -0.45, 1.3), (0.03, -0.27, 1.5), 0.009, black)


def grille_metal():
    n = b.Nodes("grille-metal")
    tc = n.uv(coords="Object")
    mesh = n.node("ShaderNodeTexChecker", Scale=350.0, Color1=(0.75, 0.75, 0.77, 1), Color2=(0.15, 0.15, 0.16, 1))
    n.wire(tc, mesh.inputs["Vector"])
    n.set(Base_Color=mesh.outputs["Color"], Metallic=1.0, Roughness=0.35)
    n.bump(mesh.outputs["Fac"], 0.3, 0.001)
    return n.mat


# ---- microphones -----------------------------------------------------------------------------------------------

def condenser_head(loc, rot, scale=1.0):
    body = b.plain("champagne", (0.78, 0.7, 0.55), 0.25, metallic=1.0)
    s = scale
    parts = [b.cylinder("ldc-body", 0.03 * s, 0.13 * s, (0, 0, 0), body, segments=48),
             b.cylinder("ldc-grille", 0.031 * s, 0.07 * s, (0, 0, 0.1 * s), grille_metal(), segments=48),
             b.sphere("ldc-cap", 0.031 * s, (0, 0, 0.135 * s), grille_metal(), (1, 1, 0.35)),
             b.torus("shock-ring", 0.055 * s, 0.004 * s, (0, 0, 0.0), stand_black())]
    return group(parts, loc, rot)


def pencil_head(loc, rot, scale=1.0):
    body = b.plain("nickel", (0.72, 0.72, 0.74), 0.2, metallic=1.0)
    s = scale
    parts = [b.cylinder("sdc-body", 0.011 * s, 0.15 * s, (0, 0, 0), body, segments=32),
             b.cylinder("sdc-grille", 0.0115 * s, 0.03 * s, (0, 0, 0.085 * s), grille_metal(), segments=32),
             b.cylinder("sdc-clip", 0.014 * s, 0.04 * s, (0, 0, -0.06 * s), stand_black())]
    return group(parts, loc, rot)


def dynamic_head(loc, rot, scale=1.0):
    s = scale
    parts = [b.cylinder("dyn-body", 0.016 * s, 0.15 * s, (0, 0, 0), b.plain("dyn-body", (0.03,) * 3, 0.35,
                                                                             metallic=0.5), top_radius=0.013 * s),
             b.cylinder("dyn-grille", 0.016 * s, 0.05 * s, (0, 0, 0.095 * s), grille_metal(), top_radius=0.014 * s),
             b.cylinder("dyn-clip", 0.02 * s, 0.03 * s, (0, 0, -0.02 * s), stand_black())]
    return group(parts, loc, rot)


HEADS = {"condenser": condenser_head, "pencil": pencil_head, "dynamic": dynamic_head}


def boom_stand(head, side):
    """A tripod boom stand with the microphone at the boom's end: side -1 puts the head on the left."""
    black = stand_black()
    tripod(0, 0, 0.3, 0.35, black)
    pole(0, 0, 0.35, 1.3, black)
    b.cylinder("clutch", 0.018, 0.05, (0, 0, 1.3), black)
    end = (side * 0.32, -0.02, 1.58)
    rod("boom", (-side * 0.1, 0.01, 1.22), end, 0.008, black)
    b.sphere("counterweight", 0.035, (-side * 0.1, 0.01, 1.22), black)
    if head == "condenser":
        condenser_head((end[0], end[1], end[2] - 0.08), (math.radians(-12), math.radians(side * 8), 0), 1.7)
    else:
        pencil_head((end[0] + side * 0.04, end[1] - 0.03, end[2] - 0.02),
                    (math.radians(-60), math.radians(side * 40), 0), 2.0)


def short_stand():
    black = stand_black()
    tripod(0, 0, 0.2, 0.16, black)
    pole(0, 0, 0.16, 0.42, black)
    rod("short-boom", (0, 0, 0.42), (0.02, -0.1, 0.5), 0.007, black)
    dynamic_head((0.03, -0.16, 0.53), (math.radians(-75), 0, math.radians(-10)), 1.8)


def xy_stand(head):
    black = stand_black()
    tripod(0, 0, 0.3, 0.35, black)
    pole(0, 0, 0.35, 1.45, black)
    b.box("stereo-bar", (0.16, 0.02, 0.012), (0, 0, 1.46), black)
    maker = HEADS[head]
    scale = {"condenser": 1.6, "pencil": 2.0, "dynamic": 1.8}[head]
    for k, sx in enumerate((-1, 1)):
        maker((sx * 0.012, -0.01, 1.49 + k * 0.02 * scale), (math.radians(-35), math.radians(sx * 45), 0), scale)


def build(name):
    makers = {
        "obj-drumkit": drumkit, "obj-amp": amp, "obj-acoustic": acoustic, "obj-vocal": singer, "obj-strings": cello,
        "obj-brass": saxophone,
        "obj-mic-condenser": lambda: boom_stand("condenser", -1), "obj-mic-pencil": lambda: boom_stand("pencil", 1),
        "obj-mic-dynamic": short_stand,
        "obj-micxy-condenser": lambda: xy_stand("condenser"), "obj-micxy-pencil": lambda: xy_stand("pencil"),
        "obj-micxy-dynamic": lambda: xy_stand("dynamic"),
    }
    makers[name]()


def frame(scene, width, height, oversample=2):
    """An orthographic camera from the front and a little above, fitted to the objects, and the
    photographer's lights: a soft key from the upper left, a fill from the right, a rim from behind."""
    bpy.context.view_layer.update()
    depsgraph = bpy.context.evaluated_depsgraph_get()
    lo, hi = Vector((1e9,) * 3), Vector((-1e9,) * 3)
    for obj in scene.objects:
        if obj.type not in {"MESH", "CURVE", "FONT"}:
            continue
        ev = obj.evaluated_get(depsgraph)
        for corner in ev.bound_box:
            w = obj.matrix_world @ Vector(corner)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    centre, size = (lo + hi) / 2, (hi - lo)
    look = Vector((0.0, 1.0, -0.2)).normalized()
    data = bpy.data.cameras.new("camera")
    data.type = "ORTHO"
    data.sensor_fit = "HORIZONTAL"
    cam = bpy.data.objects.new("camera", data)
    cam.rotation_euler = look.to_track_quat("-Z", "Y").to_euler()
    cam.location = centre - look * 20.0
    data.clip_end = 60.0
    scene.collection.objects.link(cam)
    scene.camera = cam
    bpy.context.view_layer.update()
    inv = cam.matrix_world.inverted()
    xs, ys = [], []
    for x in (lo.x, hi.x):
        for y in (lo.y, hi.y):
            for z in (lo.z, hi.z):
                p = inv @ Vector((x, y, z))
                xs.append(p.x)
                ys.append(p.y)
    ex, ey = max(xs) - min(xs), max(ys) - min(ys)
    cam.location = cam.matrix_world @ Vector(((max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2, 0))
    data.ortho_scale = max(ex, ey * width / height) * 1.08
    scene.render.resolution_x, scene.render.resolution_y = width * oversample, height * oversample
    reach = max(size) * 2.2
    for name, power, at, spot in (("key", 380, (-0.9, -1.0, 1.1), 1.0), ("fill", 110, (1.1, -0.7, 0.4), 1.5),
                                  ("rim", 260, (0.5, 1.2, 1.0), 0.6)):
        light = bpy.data.lights.new(name, "AREA")
        light.energy = power * (reach / 4.0) ** 2
        light.size = reach * 0.5 * spot
        lamp = bpy.data.objects.new(name, light)
        lamp.location = centre + Vector(at).normalized() * reach
        lamp.rotation_euler = (centre - lamp.location).to_track_quat("-Z", "Y").to_euler()
        scene.collection.objects.link(lamp)
