local names = {}
for k, v in pairs(debug) do names[#names + 1] = k end
print(table.concat(names, ","), debug.traceback("t", 1))
print(pcall(debug.getupvalue, load, 1), pcall(debug.setmetatable, O.new(), {}))
print(pcall(debug.getregistry), pcall(debug.sethook), pcall(debug.getlocal, 1, 1))
print(require("debug") == debug, xpcall(error, debug.traceback, "x"))
