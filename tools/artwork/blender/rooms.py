"""The five rooms, each in three characters (0 dead, 1 natural, 2 live).

Plan coordinates (x across, y towards the camera) become Blender's (x, -y): the far walls are the planes
y = 0 ("back") and x = W ("side"); the near walls x = 0 and y = -D are hidden from the camera but still
bounce light. The middle of the floor, where the source and microphones stand, stays clear, and nothing
stands in front of the far walls' floor lines 0.6 m from their ends, where the pictures are checked
against the camera."""
import math

import bpy
from mathutils import Vector

import build as b
import materials as mt

DEAD, NATURAL, LIVE = 0, 1, 2


class Shell:
    def __init__(self, w, d, h):
        self.w, self.d, self.h = w, d, h

    def back(self, name, mat, z0=0.0, z1=None, x0=0.0, x1=None, inset=0.0):
        x1 = self.w if x1 is None else x1
        z1 = self.h if z1 is None else z1
        return b.plane(name, (x0, -inset, z0), (1, 0, 0), (0, 0, 1), x1 - x0, z1 - z0, mat, (x0, z0))

    def side(self, name, mat, z0=0.0, z1=None, y0=0.0, y1=None, inset=0.0):
        """The far side wall x = W; y0..y1 are plan depths from the back wall."""
        y1 = self.d if y1 is None else y1
        z1 = self.h if z1 is None else z1
        return b.plane(name, (self.w - inset, -y0, z0), (0, -1, 0), (0, 0, 1), y1 - y0, z1 - z0, mat, (y0, z0))

    def near_walls(self, mat):
        for obj in (b.plane("near-left", (0, -self.d, 0), (0, 1, 0), (0, 0, 1), self.d, self.h, mat),
                    b.plane("near-front", (self.w, -self.d, 0), (-1, 0, 0), (0, 0, 1), self.w, self.h, mat)):
            obj.visible_camera = False

    def floor(self, mat):
        return b.plane("floor", (0, -self.d, 0), (1, 0, 0), (0, 1, 0), self.w, self.d, mat)

    def ceiling(self, mat):
        return b.plane("ceiling", (0, -self.d, self.h), (1, 0, 0), (0, 1, 0), self.w, self.d, mat)

    def skirting(self, colour=(0.018, 0.016, 0.015), height=0.09):
        mat = b.plain("skirting", colour, 0.45)
        b.box("skirting-back", (self.w, 0.016, height), (self.w / 2, -0.008, height / 2), mat)
        b.box("skirting-side", (0.016, self.d, height), (self.w - 0.008, -self.d / 2, height / 2), mat)

    def dress(self, wall, floor, ceiling):
        """The plain box: both far walls and the hidden near ones in one material, floor, ceiling, skirting."""
        self.back("back", wall)
        self.side("side", wall)
        self.near_walls(wall)
        self.floor(floor)
        self.ceiling(ceiling)
        self.skirting()

    def at(self, x, y, z=0.0):
        """Blender position of a plan position."""
        return (x, -y, z)


def ceiling_lights(shell, spots, power, colour=(1.0, 0.9, 0.78), size=0.6, fixture=True):
    """Area lights just under the ceiling, with a dimly glowing fixture the camera can see."""
    glow = b.emitter("fixture", colour, 6.0)
    for i, (x, y) in enumerate(spots):
        data = bpy.data.lights.new(f"lamp{i}", "AREA")
        data.energy = power
        data.color = colour
        data.shape = "DISK"
        data.size = size
        lamp = bpy.data.objects.new(f"lamp{i}", data)
        lamp.location = (x, -y, shell.h - 0.06)
        lamp.visible_camera = False
        b.link(lamp)
        if fixture:
            b.cylinder(f"fixture{i}", size * 0.5, 0.03, (x, -y, shell.h - 0.02), glow, segments=32)


def fill_light(shell, power, colour=(0.85, 0.9, 1.0)):
    """A big soft light just inside the hidden near corner, as a window behind the camera would give."""
    data = bpy.data.lights.new("fill", "AREA")
    data.energy = power
    data.color = colour
    data.shape = "RECTANGLE"
    data.size, data.size_y = shell.w * 0.3, shell.h * 0.4
    lamp = bpy.data.objects.new("fill", data)
    lamp.location = (0.08 * shell.w, -shell.d * 0.92, shell.h * 0.6)
    direction = Vector((shell.w * 0.6, 0, shell.h * 0.3)) - Vector(lamp.location)
    lamp.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    lamp.visible_camera = False
    b.link(lamp)


def foam_panel(name, origin, u_axis, width, height, mat, wedges=8, depth=0.07):
    """Acoustic foam: a slab with wedge ridges running vertically, facing along the normal of u x z."""
    u = Vector(u_axis).normalized()
    normal = Vector((0, 0, 1)).cross(u) * -1
    outline = []
    step = width / wedges
    for i in range(wedges):
        outline += [(i * step, 0.012), (i * step + step * 0.5, depth)]
    outline += [(width, 0.012), (width, 0.0), (0.0, 0.0)]
    obj = b.slab(name, outline, height, mat)
    # The outline lies in the local xy plane: x along the wall, y out of it; thickness runs up the wall.
    basis = (u, normal, Vector((0, 0, 1)))
    from mathutils import Matrix
    m = Matrix((basis[0], basis[1], basis[2])).transposed()
    obj.matrix_world = Matrix.Translation(Vector(origin) + Vector((0, 0, height / 2))) @ m.to_4x4()
    return obj


def wall_panels(shell, mat, z0, z1, spans_back, spans_side, depth=0.08, round_edges=0.01, foam=None):
    """Fabric-covered absorbers (or foam) hung on the far walls; spans are (start, end) along each wall."""
    for i, (a, c) in enumerate(spans_back):
        if foam is not None:
            foam_panel(f"foam-b{i}", (a, -0.0, z0), (1, 0, 0), c - a, z1 - z0, foam)
        else:
            b.box(f"panel-b{i}", (c - a, depth, z1 - z0), ((a + c) / 2, -depth / 2, (z0 + z1) / 2), mat, round_edges)
    for i, (a, c) in enumerate(spans_side):
        if foam is not None:
            foam_panel(f"foam-s{i}", (shell.w, -a, z0), (0, -1, 0), c - a, z1 - z0, foam)
        else:
            b.box(f"panel-s{i}", (depth, c - a, z1 - z0), (shell.w - depth / 2, -(a + c) / 2, (z0 + z1) / 2), mat,
                  round_edges)


def spans(length, width, gap, margin):
    """Panels of `width` with `gap` between them, centred on a wall of `length`, keeping `margin` at each end."""
    usable = length - 2 * margin
    n = max(1, int((usable + gap) // (width + gap)))
    start = margin + (usable - (n * width + (n - 1) * gap)) / 2
    return [(start + i * (width + gap), start + i * (width + gap) + width) for i in range(n)]


def corner_trap(shell, mat, leg=0.38):
    """A floor-to-ceiling bass trap across the far corner."""
    outline = [(0, 0), (-leg, 0), (0, -leg)]
    obj = b.slab("bass-trap", outline, shell.h - 0.1, mat, loc=(shell.w, 0, (shell.h - 0.1) / 2 + 0.1),
                 round_edges=0.02)
    return obj


def curtain(name, origin, u_axis, width, height, mat, folds=None, depth=0.09):
    """A heavy curtain hanging from a rail: a sheet waved into folds."""
    import bmesh
    folds = folds or max(3, int(width / 0.22))
    u = Vector(u_axis).normalized()
    normal = Vector((0, 0, 1)).cross(u) * -1
    bm = bmesh.new()
    cols, rows = folds * 8, 12
    grid = []
    for r in range(rows + 1):
        z = height * r / rows
        row = []
        for c in range(cols + 1):
            t = c / cols
            wave = depth * (0.55 + 0.45 * math.sin(2 * math.pi * folds * t)) * (0.75 + 0.25 * r / rows)
            p = Vector(origin) + u * (width * t) + normal * (0.06 + wave) + Vector((0, 0, z))
            row.append(bm.verts.new(p))
        grid.append(row)
    for r in range(rows):
        for c in range(cols):
            bm.faces.new((grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c]))
    obj = b.mesh_object(name, bm, mat, smooth=True)
    obj.modifiers.new("thick", "SOLIDIFY").thickness = 0.01
    return obj


def stool(shell, x, y, seat, legs):
    b.cylinder("stool-seat", 0.18, 0.05, shell.at(x, y, 0.72), seat, segments=40)
    for i in range(3):
        a = 2 * math.pi * i / 3
        b.tube(f"stool-leg{i}", [shell.at(x + 0.2 * math.cos(a), y + 0.2 * math.sin(a), 0.01),
                                 shell.at(x + 0.1 * math.cos(a), y + 0.1 * math.sin(a), 0.7)], 0.012, legs,
               smooth_path=False)
    b.torus("stool-ring", 0.15, 0.008, shell.at(x, y, 0.3), legs)


def rug(shell, x, y, w, d, mat):
    obj = b.plane("rug", (x - w / 2, -(y + d / 2), 0.006), (1, 0, 0), (0, 1, 0), w, d, mat)
    obj.modifiers.new("thick", "SOLIDIFY").thickness = 0.006
    return obj


def diffuser(shell, x0, width, z0, height, mat, wells=7):
    """A skyline diffuser of wooden blocks of pseudo-random depths on the back wall."""
    cell = width / wells
    for i in range(wells):
        for j in range(int(height / cell)):
            depth = 0.03 + 0.12 * (((i * 7 + j * 3) ** 2) % 11) / 10
            b.box(f"diff{i}-{j}", (cell * 0.96, depth, cell * 0.96),
                  (x0 + (i + 0.5) * cell, -depth / 2, z0 + (j + 0.5) * cell), mat)


# ---- rooms ---------------------------------------------------------------------------------------------

def booth(sh, s):
    if s == DEAD:
        wall = mt.fabric("wall-fabric", (0.06, 0.065, 0.075))
        floor = mt.carpet("carpet", (0.07, 0.075, 0.085))
        ceiling = mt.fabric("ceiling", (0.05, 0.05, 0.055))
    elif s == NATURAL:
        wall = mt.plaster("wall", (0.55, 0.5, 0.44))
        floor = mt.wood_planks("floor", (0.45, 0.3, 0.17), (0.28, 0.17, 0.09), 0.45, (0.14, 1.2))
        ceiling = mt.plaster("ceiling", (0.6, 0.58, 0.55))
    else:
        wall = mt.wood_planks("wall", (0.72, 0.55, 0.36), (0.5, 0.35, 0.2), 0.18, (0.1, 2.6), vertical=True, coat=0.8)
        floor = mt.wood_planks("floor", (0.62, 0.44, 0.26), (0.4, 0.26, 0.13), 0.08, (0.14, 1.2), coat=1.0)
        ceiling = mt.plaster("ceiling", (0.8, 0.8, 0.78), 0.3)
    sh.dress(wall, floor, ceiling)
    if s == DEAD:
        foam = mt.foam("foam", (0.09, 0.1, 0.13))
        wall_panels(sh, None, 0.35, 2.25, spans(3.5, 0.6, 0.0, 1.05), spans(3.0, 0.6, 0.0, 0.95), foam=foam)
        rug(sh, 1.75, 1.5, 2.2, 1.6, mt.carpet("rug", (0.16, 0.07, 0.06), (0.35, 0.22, 0.1)))
    elif s == NATURAL:
        cloth = mt.fabric("panel-cloth", (0.16, 0.22, 0.28))
        wall_panels(sh, cloth, 0.7, 1.9, spans(3.5, 0.6, 0.25, 1.05), spans(3.0, 0.6, 0.25, 0.95))
    else:
        cloth = mt.fabric("panel-cloth", (0.3, 0.12, 0.1))
        wall_panels(sh, cloth, 1.0, 1.8, [(1.45, 2.05)], [])
    stool(sh, 3.05, 0.45, mt.fabric("seat", (0.05, 0.05, 0.05)) if s < LIVE else mt.lacquer("seat", (0.5, 0.05, 0.04)),
          mt.metal("steel", (0.6, 0.6, 0.62), 0.25 if s < LIVE else 0.08))
    power = (60, 120, 200)[s]
    ceiling_lights(sh, [(1.75, 1.3)], power, (1.0, 0.82, 0.62) if s == DEAD else (1.0, 0.9, 0.8), size=0.45)
    fill_light(sh, (5, 11, 20)[s])
    return sh


def studio(sh, s):
    if s == DEAD:
        wall = mt.fabric("wall-fabric", (0.085, 0.085, 0.095))
        floor = mt.carpet("carpet", (0.1, 0.1, 0.11))
        ceiling = mt.fabric("ceiling", (0.07, 0.07, 0.075))
    elif s == NATURAL:
        wall = mt.plaster("wall", (0.5, 0.47, 0.42))
        floor = mt.wood_planks("floor", (0.5, 0.34, 0.19), (0.3, 0.19, 0.1), 0.35, (0.15, 1.8), coat=0.3)
        ceiling = mt.plaster("ceiling", (0.55, 0.53, 0.5))
    else:
        wall = mt.plaster("wall", (0.7, 0.69, 0.66), 0.35)
        floor = mt.wood_planks("floor", (0.66, 0.48, 0.3), (0.42, 0.28, 0.15), 0.06, (0.15, 1.8), coat=1.0)
        ceiling = mt.plaster("ceiling", (0.8, 0.79, 0.76), 0.4)
    sh.dress(wall, floor, ceiling)
    trap = mt.fabric("trap-cloth", (0.12, 0.12, 0.13) if s == DEAD else (0.18, 0.2, 0.22))
    if s < LIVE:
        corner_trap(sh, trap)
    if s == DEAD:
        panel = mt.fabric("panels", (0.12, 0.2, 0.24))
        wall_panels(sh, panel, 0.3, 2.9, spans(7.0, 1.2, 0.08, 1.0), spans(5.0, 1.2, 0.08, 1.0), depth=0.12)
        for i, x in enumerate((2.4, 4.6)):
            b.box(f"cloud{i}", (1.8, 1.2, 0.1), sh.at(x, 2.2, 2.85), panel, 0.02)
    elif s == NATURAL:
        panel = mt.fabric("panels", (0.2, 0.27, 0.33))
        wall_panels(sh, panel, 0.9, 2.3, spans(7.0, 0.9, 0.5, 1.0)[::2], spans(5.0, 0.9, 0.5, 1.0)[::2], depth=0.1)
        diffuser(sh, 3.0, 1.0, 0.95, 1.3, mt.wood_planks("diffuser", (0.6, 0.42, 0.25), (0.45, 0.3, 0.17), 0.5))
        rug(sh, 3.5, 2.6, 3.4, 2.4, mt.carpet("rug", (0.32, 0.1, 0.07), (0.6, 0.45, 0.2)))
    else:
        diffuser(sh, 2.6, 1.8, 0.9, 1.8, mt.wood_planks("diffuser", (0.72, 0.52, 0.32), (0.52, 0.36, 0.2), 0.35,
                                                           coat=0.5), wells=12)
    spots = [(x, y) for x in (2.0, 3.5, 5.0) for y in (1.4, 3.2)]
    ceiling_lights(sh, spots, (25, 50, 75)[s], (1.0, 0.84, 0.66) if s == DEAD else (1.0, 0.92, 0.82), size=0.35)
    fill_light(sh, (15, 32, 50)[s])
    return sh


def wood_room(sh, s):
    boards = mt.wood_planks("timber", (0.42, 0.3, 0.2) if s else (0.32, 0.22, 0.14), (0.26, 0.17, 0.1), 
                            (0.55, 0.35, 0.12)[s], (0.14, 3.5), vertical=True, coat=(0.0, 0.3, 1.0)[s])
    floor = mt.wood_planks("floor", (0.5, 0.33, 0.18), (0.3, 0.19, 0.09), (0.5, 0.3, 0.07)[s], (0.2, 2.4),
                           coat=(0.0, 0.4, 1.0)[s])
    sh.back("back", boards)
    sh.side("side", boards)
    sh.near_walls(boards)
    sh.floor(floor)
    sh.ceiling(mt.wood_planks("ceiling", (0.45, 0.3, 0.17), (0.28, 0.18, 0.09), 0.6, (0.18, 3.0)))
    sh.skirting()
    beam = mt.wood_planks("beams", (0.36, 0.22, 0.12), (0.22, 0.13, 0.06), 0.6, (0.3, 6.0))
    for i, x in enumerate((2.0, 4.5, 7.0, 9.5)):
        b.box(f"beam{i}", (0.25, sh.d, 0.35), sh.at(x, sh.d / 2, sh.h - 0.18), beam)
    for i, x in enumerate((2.0, 4.5, 7.0, 9.5)):
        b.box(f"post{i}", (0.25, 0.2, sh.h), (x, -0.1, sh.h / 2), beam)
    for i, y in enumerate((2.2, 4.5, 6.8)):
        b.box(f"side-post{i}", (0.2, 0.25, sh.h), (sh.w - 0.1, -y, sh.h / 2), beam)
    if s == DEAD:
        velvet = mt.fabric("velvet", (0.2, 0.035, 0.04), sheen=1.0)
        curtain("curtain-back", (1.3, 0, 0.0), (1, 0, 0), 9.4, 4.6, velvet)
        curtain("curtain-side", (12.0, -1.3, 0.0), (0, -1, 0), 6.4, 4.6, velvet)
        rug(sh, 6.0, 4.5, 7.0, 5.0, mt.carpet("rug", (0.22, 0.09, 0.06), (0.5, 0.36, 0.16)))
    elif s == NATURAL:
        velvet = mt.fabric("velvet", (0.22, 0.05, 0.05), sheen=1.0)
        curtain("curtain-a", (1.3, 0, 0.0), (1, 0, 0), 2.0, 4.6, velvet)
        curtain("curtain-b", (8.7, 0, 0.0), (1, 0, 0), 2.0, 4.6, velvet)
        rug(sh, 6.0, 4.6, 5.0, 3.4, mt.carpet("rug", (0.28, 0.12, 0.06), (0.55, 0.42, 0.2)))
    lamp_spots = [(x, y) for x in (3.25, 5.75, 8.25) for y in (2.5, 5.5)]
    ceiling_lights(sh, lamp_spots, (120, 220, 330)[s], (1.0, 0.8, 0.6), size=0.5)
    fill_light(sh, (40, 75, 110)[s], (1.0, 0.92, 0.82))
    return sh


def vault_end(name, shell, spring, mat):
    """The side wall x = W with a round top under the barrel vault."""
    import bmesh
    d, r = shell.d, shell.d / 2
    pts = [(0.0, 0.0), (d, 0.0), (d, spring)]
    pts += [(r + r * math.cos(math.pi * i / 32), spring + r * math.sin(math.pi * i / 32)) for i in range(1, 32)]
    pts += [(0.0, spring)]
    bm = bmesh.new()
    face = bm.faces.new([bm.verts.new((shell.w, -u, v)) for u, v in pts])
    uv = bm.loops.layers.uv.new("UVMap")
    for loop, (u, v) in zip(face.loops, pts):
        loop[uv].uv = (u, v)
    return b.mesh_object(name, bm, mat)


def barrel_vault(shell, spring, mat):
    import bmesh
    r = shell.d / 2
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new("UVMap")
    rows = []
    for i in range(33):
        a = math.pi * i / 32
        rows.append((i, [bm.verts.new((x, -(r - r * math.cos(a)), spring + r * math.sin(a))) for x in (0.0, shell.w)]))
    for (i, a), (j, c) in zip(rows, rows[1:]):
        f = bm.faces.new((a[0], a[1], c[1], c[0]))
        for loop, (u, v) in zip(f.loops, [(0, i), (shell.w, i), (shell.w, j), (0, j)]):
            loop[uv].uv = (u, v * math.pi * r / 32)
    return b.mesh_object("vault", bm, mat)


def stone_room(sh, s):
    spring = sh.h - sh.d / 2
    stone = mt.masonry("stone", (0.3, 0.28, 0.25) if s else (0.22, 0.2, 0.17), (0.2, 0.19, 0.17), (0.55, 0.32),
                       0.012, (0.92, 0.8, 0.45)[s], 0.3, 0.6)
    flags = mt.masonry("flags", (0.27, 0.25, 0.22), (0.16, 0.15, 0.13), (0.9, 0.6), 0.008, (0.85, 0.6, 0.12)[s],
                       0.35, (0.5, 0.35, 0.1)[s])
    sh.back("back", stone, z1=spring)
    vault_end("side", sh, spring, stone)
    sh.near_walls(stone)
    sh.floor(flags)
    barrel_vault(sh, spring, stone)
    sh.skirting((0.03, 0.028, 0.025), 0.12)
    # Blind arcade: pilasters and round arches standing out from both far walls.
    trim = mt.masonry("trim", (0.34, 0.31, 0.27), (0.22, 0.2, 0.18), (0.35, 0.25), 0.008, 0.8, 0.2, 0.4)
    for wall, length in (("b", sh.w), ("s", sh.d)):
        posts = [1.35 + i * (length - 2.7) / (3 if wall == "b" else 2) for i in range(4 if wall == "b" else 3)]
        for i, u in enumerate(posts):
            size = (0.5, 0.22, spring - 0.6) if wall == "b" else (0.22, 0.5, spring - 0.6)
            loc = (u, -0.11, (spring - 0.6) / 2) if wall == "b" else (sh.w - 0.11, -u, (spring - 0.6) / 2)
            b.box(f"pilaster-{wall}{i}", size, loc, trim)
        for i, (a, c) in enumerate(zip(posts, posts[1:])):
            rr, mid = (c - a) / 2, (a + c) / 2
            pts = []
            for k in range(17):
                t = math.pi * k / 16
                along, z = mid - rr * math.cos(t), spring - 0.6 + rr * math.sin(t) * 0.9
                pts.append((along, -0.1, z) if wall == "b" else (sh.w - 0.1, -along, z))
            b.tube(f"arch-{wall}{i}", pts, 0.14, trim, smooth_path=False)
    if s == DEAD:
        cloth = mt.fabric("tapestry", (0.2, 0.1, 0.05), sheen=0.6)
        curtain("tapestry-b", (1.7, 0, 0.6), (1, 0, 0), 5.6, spring - 1.6, cloth, depth=0.05)
        curtain("tapestry-s", (9.0, -1.7, 0.6), (0, -1, 0), 3.6, spring - 1.6, cloth, depth=0.05)
        rug(sh, 4.5, 3.6, 6.0, 4.4, mt.carpet("rug", (0.3, 0.08, 0.05), (0.55, 0.4, 0.15)))
    elif s == NATURAL:
        cloth = mt.fabric("tapestry", (0.16, 0.12, 0.22), sheen=0.6)
        curtain("tapestry-b", (3.6, 0, 1.2), (1, 0, 0), 1.8, spring - 2.2, cloth, depth=0.05)
    # Light falls from small high windows in the side wall's lunette and from lamps.
    window = b.emitter("window", (0.85, 0.9, 1.0), (6, 10, 14)[s])
    for i, u in enumerate((2.3, 3.5, 4.7)):
        b.box(f"lunette{i}", (0.05, 0.45, 1.1), (sh.w - 0.03, -u, spring + 1.3), window)
    ceiling_lights(sh, [(x, y) for x in (2.5, 6.5) for y in (2.3, 4.7)], (180, 260, 380)[s], (1.0, 0.78, 0.55),
                   size=0.4, fixture=False)
    for i, (x, y) in enumerate([(2.5, 2.3), (6.5, 2.3), (2.5, 4.7), (6.5, 4.7)]):
        for obj in bpy.data.objects:
            if obj.name == f"lamp{i}":
                obj.location.z = spring + 1.8
    fill_light(sh, (50, 95, 140)[s], (0.9, 0.93, 1.0))
    return sh


def warehouse(sh, s):
    brick = mt.masonry("brick", (0.36, 0.14, 0.08) if s else (0.25, 0.11, 0.07), (0.42, 0.4, 0.37), (0.23, 0.075),
                       0.01, 0.9, 0.3, 0.35)
    floor = mt.concrete("concrete", (0.42, 0.41, 0.39), (0.7, 0.45, 0.08)[s], polished=(s == LIVE))
    steel = mt.metal("steel", (0.22, 0.23, 0.25), 0.45)
    # The back wall with a row of tall windows high up: the wall is built around the openings.
    sill, head = 4.6, 7.2
    openings = [(2.2 + i * 3.4, 2.2 + i * 3.4 + 1.8) for i in range(5)]
    sh.back("back-low", brick, z1=sill)
    sh.back("back-high", brick, z0=head)
    edges = [0.0] + [v for o in openings for v in o] + [sh.w]
    for i in range(0, len(edges), 2):
        sh.back(f"back-pier{i}", brick, z0=sill, z1=head, x0=edges[i], x1=edges[i + 1])
    frame = mt.metal("frame", (0.08, 0.09, 0.09), 0.5)
    pane = mt.glass()
    for i, (a, c) in enumerate(openings):
        for k in range(4):
            b.box(f"mullion{i}-{k}", (0.05, 0.08, head - sill), (a + k * (c - a) / 3, 0.0, (sill + head) / 2), frame)
        for k in range(5):
            b.box(f"transom{i}-{k}", (c - a, 0.08, 0.05), ((a + c) / 2, 0.0, sill + k * (head - sill) / 4), frame)
        # Sunlight passes the glass as if it were open; caustics are off, so glass would cast a shadow.
        b.box(f"pane{i}", (c - a, 0.01, head - sill), ((a + c) / 2, 0.02, (sill + head) / 2), pane).visible_shadow = False
    sh.side("side", brick)
    sh.near_walls(brick)
    sh.floor(floor)
    sh.ceiling(mt.concrete("roof", (0.3, 0.3, 0.3), 0.8))
    sh.skirting((0.02, 0.02, 0.02), 0.12)
    # Steel columns along the far walls and roof trusses across the room.
    for i, x in enumerate((3.6 + 3.4 * k for k in range(4))):
        b.box(f"column{i}", (0.3, 0.3, sh.h), (x + 0.1, -0.25, sh.h / 2), steel)
    for i, y in enumerate((3.5, 7.0, 10.5)):
        b.box(f"side-column{i}", (0.3, 0.3, sh.h), (sh.w - 0.25, -y, sh.h / 2), steel)
    for i, y in enumerate((2.0, 5.5, 9.0, 12.5)):
        b.box(f"girder{i}", (sh.w, 0.25, 0.5), (sh.w / 2, -y, sh.h - 0.45), steel)
        b.box(f"girder-flange{i}", (sh.w, 0.35, 0.05), (sh.w / 2, -y, sh.h - 0.7), steel)
    if s == DEAD:
        baffle = mt.fabric("baffle", (0.35, 0.35, 0.33))
        for i, x in enumerate((4.0, 8.0, 12.0, 16.0)):
            for j, y in enumerate((4.0, 8.0, 11.5)):
                b.box(f"baffle{i}{j}", (2.4, 0.06, 1.2), sh.at(x, y, 6.2), baffle, 0.02)
        blanket = mt.fabric("blanket", (0.1, 0.13, 0.2), sheen=0.4)
        curtain("blanket-back", (2.0, 0, 0.0), (1, 0, 0), 16.0, 4.2, blanket, depth=0.07)
        curtain("blanket-side", (20.0, -2.0, 0.0), (0, -1, 0), 10.0, 4.2, blanket, depth=0.07)
    elif s == NATURAL:
        wood = mt.wood_planks("pallet", (0.55, 0.42, 0.28), (0.38, 0.28, 0.17), 0.8, (0.1, 1.2))
        # Stacked against the side wall, clear of the corners where the pictures are checked.
        for i, (x, y, z) in enumerate([(18.9, 5.0, 0), (18.9, 5.0, 0.15), (18.9, 6.3, 0), (18.9, 9.0, 0)]):
            b.box(f"pallet{i}", (0.8, 1.2, 0.14), sh.at(x, y, z + 0.07), wood)
        crate = mt.wood_planks("crate", (0.5, 0.38, 0.24), (0.35, 0.25, 0.15), 0.8, (0.15, 1.0))
        b.box("crate", (0.9, 1.0, 0.9), sh.at(18.9, 5.0, 0.75), crate, 0.01)
    sun = bpy.data.lights.new("sun", "SUN")
    sun.energy = (1.0, 9.0, 14.0)[s]
    sun.angle = math.radians(1.5)
    sun.color = (1.0, 0.93, 0.82)
    sun_obj = bpy.data.objects.new("sun", sun)
    sun_obj.rotation_euler = Vector((-0.45, -0.62, -0.55)).to_track_quat("-Z", "Y").to_euler()
    b.link(sun_obj)
    sky = b.emitter("sky", (0.6, 0.72, 0.9), 1.5)
    sky_box = b.box("sky-box", (sh.w, 0.1, 4.0), (sh.w / 2, 1.5, 6.0), sky)
    sky_box.visible_shadow = sky_box.visible_camera = False
    if s > DEAD:
        direction = sun_obj.matrix_world.to_3x3() @ Vector((0, 0, -1))
        sun_beams(openings, sill, head, direction, (0.0, 0.3, 0.45)[s])
    ceiling_lights(sh, [(x, y) for x in (5.0, 10.0, 15.0) for y in (3.5, 8.0)], (300, 160, 120)[s],
                   (1.0, 0.88, 0.7), size=0.6)
    fill_light(sh, (150, 250, 350)[s], (0.88, 0.92, 1.0))
    return sh


def sun_beams(openings, sill, head, direction, strength):
    """Daylight shafts as the camera sees them in dusty air: a faint glowing prism from each window to its
    patch on the floor, seen by the camera only (a real volume would take hours to render clean)."""
    import bmesh
    beam = b.Nodes("beam")
    facing = beam.node("ShaderNodeLayerWeight", Blend=0.5)
    soft = beam.node("ShaderNodeMath", p_operation="POWER")
    inv = beam.node("ShaderNodeMath", p_operation="SUBTRACT", Value=1.0)
    inv.inputs[0].default_value = 1.0
    beam.wire(facing.outputs["Facing"], inv.inputs[1])
    beam.wire(inv, soft.inputs[0])
    soft.inputs[1].default_value = 2.0
    glow = beam.node("ShaderNodeEmission", Color=(1.0, 0.93, 0.8, 1))
    # Brightest at the window, thinning out towards the floor.
    coords = beam.node("ShaderNodeTexCoord")
    height = beam.node("ShaderNodeSeparateXYZ")
    beam.wire(coords.outputs["Generated"], height.inputs[0])
    fade = beam.node("ShaderNodeMath", p_operation="MULTIPLY")
    beam.wire(soft, fade.inputs[0])
    beam.wire(height.outputs["Z"], fade.inputs[1])
    scale = beam.node("ShaderNodeMath", p_operation="MULTIPLY")
    beam.wire(fade, scale.inputs[0])
    scale.inputs[1].default_value = strength
    beam.wire(scale, glow.inputs["Strength"])
    clear = beam.node("ShaderNodeBsdfTransparent")
    add = beam.node("ShaderNodeAddShader")
    beam.wire(clear.outputs[0], add.inputs[0])
    beam.wire(glow.outputs[0], add.inputs[1])
    beam.wire(add.outputs[0], beam.out.inputs["Surface"])
    d = Vector(direction).normalized()
    for i, (a, c) in enumerate(openings):
        bm = bmesh.new()
        top = [Vector((a, 0.0, head)), Vector((c, 0.0, head)), Vector((c, 0.0, sill)), Vector((a, 0.0, sill))]
        ring = [bm.verts.new(p) for p in top] + [bm.verts.new(p + d * (p.z / -d.z)) for p in top]
        for k in range(4):
            bm.faces.new((ring[k], ring[(k + 1) % 4], ring[4 + (k + 1) % 4], ring[4 + k]))
        obj = b.mesh_object(f"beam{i}", bm, beam.mat)
        obj.visible_diffuse = obj.visible_glossy = obj.visible_transmission = False
        obj.visible_shadow = obj.visible_volume_scatter = False


BUILDERS = [booth, studio, wood_room, stone_room, warehouse]


def build_room(room, surface):
    """room: the scene file's entry (index and size from the plug-in's room table)."""
    return BUILDERS[room["index"]](Shell(room["width"], room["depth"], room["height"]), surface)

