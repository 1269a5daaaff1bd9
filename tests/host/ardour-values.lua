-- Run by tests/host/ardour-values.sh in ardour7-lua: what Ardour 7 shows of the built LV2's values.
-- Prints one "ok:" or "FAILED:" line per check and ends with the count.
local dir = os.getenv ("QX_SESSIONS")
local uri = "urn:quarrow-audio:qx-room"
local passed, failed = 0, 0

local function check (what, holds)
	if holds then
		passed = passed + 1
		print ("ok: " .. what)
	else
		failed = failed + 1
		print ("FAILED: " .. what)
	end
end

-- Parameters read back, with the plug-in's defaults and the values Ardour sets.
local watched = {
	{ id = "room", name = "Room", default = 1 },
	{ id = "size", name = "Size", default = 100, set = 120 },
	{ id = "sx", name = "Source X", default = 0.5, set = 0.25 },
	{ id = "height", name = "Mic Height", default = 1.8 },
	{ id = "mix", name = "Mix", default = 100 },
}

local function near (a, b) return a ~= nil and math.abs (a - b) <= 1e-4 * math.max (1, math.abs (b)) end

-- The plug-in's automation controls by name: a control port's name, or "property-URI:ID" for the patch
-- properties JUCE's LV2 client offered before.
local function controls (plugin)
	local found, properties = {}, 0
	local automatable = plugin:to_automatable ()
	for param in automatable:all_automatable_params ():iter () do
		local ac = automatable:automation_control (param, false)
		found[ac:name ()] = ac
		if ac:name ():find ("^property%-") then properties = properties + 1 end
	end
	return found, properties
end

local function control (found, p) return found[p.name] or found["property-" .. uri .. ":" .. p.id] end

local function roll (seconds)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep (math.floor (seconds * 1000000))
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep (300000)
end

-- JUCE's own base64 ("SIZE." then six bits a character, least significant first).
local function juce_base64 (text)
	local size, body = text:match ("^(%d+)%.(.*)$")
	if not size then return "" end
	local alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
	local bytes, pos = {}, 0
	for i = 1, tonumber (size) do bytes[i] = 0 end
	for c in body:gmatch (".") do
		local v = alphabet:find (c, 1, true)
		if v then
			for b = 0, 5 do
				local i = ((pos + b) >> 3) + 1
				if ((v - 1) >> b) & 1 == 1 and i <= #bytes then bytes[i] = bytes[i] | (1 << ((pos + b) & 7)) end
			end
			pos = pos + 6
		end
	end
	local chars = {}
	for i, b in ipairs (bytes) do chars[i] = string.char (b) end
	return table.concat (chars)
end

-- The plug-in's own values, from the state Ardour saves for it: the newest state file of the session.
local function saved_values (session)
	Session:save_state ("", false, false, false, false, false)
	local list = io.popen ("ls -t '" .. session .. "'/plugins/*/state*/state.ttl 2>/dev/null")
	local newest = list:read ("*l")
	list:close ()
	if not newest then return {} end
	local file = io.open (newest)
	local text = file:read ("*a")
	file:close ()
	local xml = juce_base64 (text:match ('StateString>%s*"([^"]*)"') or "")
	local values = {}
	for id, value in xml:gmatch ('<PARAM id="([^"]+)" value="([^"]+)"') do values[id] = tonumber (value) end
	return values
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy audio backend")
backend:set_device_name ("Silence")
AudioEngine:start (false)

-- A new session: the plug-in inserted on a track, the transport run a moment.
assert (create_session (dir .. "/values", "values", 48000), "no session")
local track = Session:new_audio_track (1, 2, nil, 1, "Room", ARDOUR.PresentationInfo.max_order,
	ARDOUR.TrackMode.Normal, true):front ()
local plugin = ARDOUR.LuaAPI.new_plugin (Session, uri, ARDOUR.PluginType.LV2, "")
assert (not plugin:isnil (), "the LV2 was not found")
assert (track:add_processor_by_index (plugin, 0, nil, true))
roll (1)

local found, properties = controls (plugin)
check ("each parameter is offered once, as a control port (patch properties: " .. properties .. ")", properties == 0)
for _, p in ipairs (watched) do
	local ac = control (found, p)
	local value = ac and ac:get_value ()
	check ("inserted: " .. p.name .. " reads the plug-in's default " .. p.default .. " (" .. tostring (value) .. ")",
		near (value, p.default))
end

-- Values set in Ardour reach the plug-in.
for _, p in ipairs (watched) do
	if p.set then control (found, p):set_value (p.set, PBD.GroupControlDisposition.NoGroup) end
end
roll (0.5)
local state = saved_values (dir .. "/values")
for _, p in ipairs (watched) do
	if p.set then
		check ("set in Ardour: the plug-in holds " .. p.name .. " " .. p.set .. " (" .. tostring (state[p.id]) .. ")",
			near (state[p.id], p.set))
	end
end
close_session ()

-- The session reopened: Ardour shows what was saved, and the plug-in holds the same.
assert (load_session (dir .. "/values", "values"), "the session did not reopen")
roll (1)
plugin = Session:route_by_name ("Room"):nth_plugin (0)
found = controls (plugin)
state = saved_values (dir .. "/values")
for _, p in ipairs (watched) do
	local ac = control (found, p)
	local value = ac and ac:get_value ()
	local expected = p.set or p.default
	check ("reopened: " .. p.name .. " reads " .. expected .. " (" .. tostring (value) .. ")", near (value, expected))
	check ("reopened: the plug-in holds " .. p.name .. " " .. expected .. " (" .. tostring (state[p.id]) .. ")",
		near (state[p.id], expected))
end
close_session ()

print (passed .. " passed, " .. failed .. " failed")
