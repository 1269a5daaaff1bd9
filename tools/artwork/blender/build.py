"""Mesh and material building blocks: everything the scenes are made of is built here from numbers."""
import math

import bmesh
import bpy
from mathutils import Matrix, Vector


def link(obj):
    bpy.context.scene.collection.objects.link(obj)
    return obj


def mesh_object(name, bm, material=None, smooth=False):
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    if smooth:
        for p in mesh.polygons:
            p.use_smooth = True
    obj = bpy.data.objects.new(name, mesh)
    if material is not None:
        obj.data.materials.append(material)
    return link(obj)


def place(obj, loc=(0, 0, 0), rot=(0, 0, 0), scale=None):
    obj.location = loc
    obj.rotation_euler = rot
    if scale is not None:
        obj.scale = scale
    return obj


def bevel(obj, width, segments=2):
    m = obj.modifiers.new("bevel", "BEVEL")
    m.width = width
    m.segments = segments
    m.limit_method = "ANGLE"
    return obj


def box(name, size, loc, material, round_edges=0.0, rot=(0, 0, 0)):
    """A box of size (x, y, z) whose centre is at loc."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
    obj = place(mesh_object(name, bm, material), loc, rot)
    if round_edges > 0:
        bevel(obj, round_edges, 3)
    return obj


def cylinder(name, radius, depth, loc, material, rot=(0, 0, 0), top_radius=None, segments=40, smooth=True):
    """A cylinder (or cone) along its local z, centred at loc."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=segments, radius1=radius,
                          radius2=radius if top_radius is None else top_radius, depth=depth)
    obj = place(mesh_object(name, bm, material, smooth), loc, rot)
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(40)
    return obj


def sphere(name, radius, loc, material, scale=(1, 1, 1), segments=32):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=segments // 2, radius=radius)
    return place(mesh_object(name, bm, material, smooth=True), loc, (0, 0, 0), scale)


def torus(name, major, minor, loc, material, rot=(0, 0, 0), segments=48):
    bm = bmesh.new()
    rings = []
    for i in range(segments):
        a = 2 * math.pi * i / segments
        ring = []
        for j in range(12):
            b = 2 * math.pi * j / 12
            r = major + minor * math.cos(b)
            ring.append(bm.verts.new((r * math.cos(a), r * math.sin(a), minor * math.sin(b))))
        rings.append(ring)
    for i in range(segments):
        for j in range(12):
            a, b = rings[i], rings[(i + 1) % segments]
            bm.faces.new((a[j], b[j], b[(j + 1) % 12], a[(j + 1) % 12]))
    return place(mesh_object(name, bm, material, smooth=True), loc, rot)


def lathe(name, profile, loc, material, rot=(0, 0, 0), segments=48, smooth=True):
    """A surface of revolution about local z from a profile of (radius, z) points."""
    bm = bmesh.new()
    rings = []
    for r, z in profile:
        rings.append([bm.verts.new((r * math.cos(2 * math.pi * i / segments),
                                    r * math.sin(2 * math.pi * i / segments), z)) for i in range(segments)])
    for a, b in zip(rings, rings[1:]):
        for i in range(segments):
            bm.faces.new((a[i], a[(i + 1) % segments], b[(i + 1) % segments], b[i]))
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-6)
    return place(mesh_object(name, bm, material, smooth), loc, rot)


def slab(name, outline, thickness, material, loc=(0, 0, 0), rot=(0, 0, 0), round_edges=0.0):
    """A flat outline [(x, y), ...] in the local xy plane, given thickness along z (centred)."""
    bm = bmesh.new()
    verts = [bm.verts.new((x, y, -thickness / 2)) for x, y in outline]
    face = bm.faces.new(verts)
    ext = bmesh.ops.extrude_face_region(bm, geom=[face])
    moved = [e for e in ext["geom"] if isinstance(e, bmesh.types.BMVert)]
    bmesh.ops.translate(bm, vec=(0, 0, thickness), verts=moved)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    obj = place(mesh_object(name, bm, material, smooth=False), loc, rot)
    if round_edges > 0:
        bevel(obj, round_edges, 3)
        obj.modifiers["bevel"].limit_method = "NONE"
        obj.modifiers["bevel"].harden_normals = False
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(35)
    for p in obj.data.polygons:
        p.use_smooth = True
    return obj


def tube(name, points, radius, material, radii=None, resolution=6, smooth_path=True):
    """A round tube along points [(x, y, z), ...]; radii scale the radius per point."""
    curve = bpy.data.curves.new(name, "CURVE")
    curve.dimensions = "3D"
    curve.bevel_depth = radius
    curve.bevel_resolution = resolution
    curve.use_fill_caps = True
    spline = curve.splines.new("BEZIER" if smooth_path else "POLY")
    if smooth_path:
        spline.bezier_points.add(len(points) - 1)
        for i, p in enumerate(points):
            bp = spline.bezier_points[i]
            bp.co = p
            bp.handle_left_type = bp.handle_right_type = "AUTO"
            bp.radius = 1.0 if radii is None else radii[i]
    else:
        spline.points.add(len(points) - 1)
        for i, p in enumerate(points):
            spline.points[i].co = (*p, 1.0)
            spline.points[i].radius = 1.0 if radii is None else radii[i]
    obj = bpy.data.objects.new(name, curve)
    obj.data.materials.append(material)
    return link(obj)


def plane(name, origin, u_axis, v_axis, u_len, v_len, material, uv_origin=(0.0, 0.0)):
    """A rectangle from origin spanning u_len along u_axis and v_len along v_axis, with UVs in metres."""
    o, u, v = Vector(origin), Vector(u_axis).normalized(), Vector(v_axis).normalized()
    bm = bmesh.new()
    corners = [o, o + u * u_len, o + u * u_len + v * v_len, o + v * v_len]
    face = bm.faces.new([bm.verts.new(c) for c in corners])
    uv = bm.loops.layers.uv.new("UVMap")
    for loop, (a, b) in zip(face.loops, [(0, 0), (u_len, 0), (u_len, v_len), (0, v_len)]):
        loop[uv].uv = (a + uv_origin[0], b + uv_origin[1])
    return mesh_object(name, bm, material)


# ---- materials ------------------------------------------------------------------------------------------

class Nodes:
    """A material's node tree with a Principled BSDF and short ways to wire textures into it."""

    def __init__(self, name):
        self.mat = bpy.data.materials.new(name)
        self.mat.use_nodes = True
        self.tree = self.mat.node_tree
        self.bsdf = self.tree.nodes["Principled BSDF"]
        self.out = self.tree.nodes["Material Output"]

    def node(self, kind, **inputs):
        n = self.tree.nodes.new(kind)
        for key, value in inputs.items():
            if key.startswith("p_"):
                setattr(n, key[2:], value)
            elif hasattr(value, "bl_idname") or isinstance(value, bpy.types.NodeSocket):
                self.tree.links.new(self.socket(value), n.inputs[key.replace("_", " ")])
            else:
                n.inputs[key.replace("_", " ")].default_value = value
        return n

    @staticmethod
    def socket(value):
        return value.outputs[0] if hasattr(value, "outputs") else value

    def wire(self, source, target):
        self.tree.links.new(self.socket(source), target)

    def set(self, **inputs):
        for key, value in inputs.items():
            key = key.replace("_", " ")
            if hasattr(value, "bl_idname") or isinstance(value, bpy.types.NodeSocket):
                self.wire(value, self.bsdf.inputs[key])
            else:
                self.bsdf.inputs[key].default_value = value
        return self

    def uv(self, scale=(1, 1, 1), rotation=(0, 0, 0), coords="UV"):
        tc = self.node("ShaderNodeTexCoord")
        m = self.node("ShaderNodeMapping")
        m.inputs["Scale"].default_value = scale
        m.inputs["Rotation"].default_value = rotation
        self.wire(tc.outputs[coords], m.inputs["Vector"])
        return m

    def ramp(self, fac, stops):
        r = self.node("ShaderNodeValToRGB")
        self.wire(fac, r.inputs["Fac"])
        els = r.color_ramp.elements
        els[0].position, els[0].color = stops[0][0], (*stops[0][1], 1)
        els[1].position, els[1].color = stops[-1][0], (*stops[-1][1], 1)
        for pos, col in stops[1:-1]:
            e = els.new(pos)
            e.color = (*col, 1)
        return r

    def mix(self, a, b, fac, blend="MIX"):
        m = self.node("ShaderNodeMixRGB", p_blend_type=blend)
        for i, v in ((0, fac), (1, a), (2, b)):
            if hasattr(v, "outputs") or isinstance(v, bpy.types.NodeSocket):
                self.wire(v, m.inputs[i])
            else:
                m.inputs[i].default_value = v if i == 0 else (*v, 1)
        return m

    def bump(self, height, strength, distance=0.01):
        b = self.node("ShaderNodeBump", Strength=strength, Distance=distance)
        self.wire(height, b.inputs["Height"])
        self.wire(b.outputs["Normal"], self.bsdf.inputs["Normal"])
        return b

    def emission_only(self, colour, strength):
        e = self.node("ShaderNodeEmission", Color=(*colour, 1), Strength=strength)
        self.wire(e.outputs[0], self.out.inputs["Surface"])
        return self


def plain(name, colour, roughness=0.5, metallic=0.0, specular=0.5, coat=0.0, sheen=0.0):
    return Nodes(name).set(Base_Color=(*colour, 1), Roughness=roughness, Metallic=metallic,
                           Specular=specular, Clearcoat=coat, Sheen=sheen).mat


def emitter(name, colour, strength):
    return Nodes(name).emission_only(colour, strength).mat
