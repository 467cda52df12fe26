x = 1

def broken(
  y = [1, 2
end
