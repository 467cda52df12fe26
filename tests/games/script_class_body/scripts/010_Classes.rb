class Scene_Base
  def main; end
end

class Scene_Title < Scene_Base
  WIDTH = 544

  raise 'boom in class body'
end
